// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

// The main window on Qt's offscreen platform: its properties, the clicks and
// menu commands, real ticks through SVATimer1, "Show Window" and the error box.
#include <gtest/gtest.h>

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <cstdint>
#include <fstream>
#include <ostream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "components/SVATimer.h"
#include "components/TitleBar.h"
#include "platform/Thread.h"
#include "tests/support/ThreadCount.h"
#include "tests/support/QtTestSupport.h"
#include "clock/Design.h"
#include "clock/ErrorBox.h"
#include "window/qt/Application.h"
#include "window/qt/Unit2.h"

// Readable failure messages for the Qt values compared below.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QSize& s, std::ostream* os) { *os << s.width() << "x" << s.height(); }
inline void PrintTo(const QRect& r, std::ostream* os) {
    *os << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
}

namespace countdown {
namespace {

const auto* const kEnvironment = testing::AddGlobalTestEnvironment(new qttest::QtEnvironment("window_widget_test"));

using qttest::LoopUntil;

class WindowTest : public testing::Test {
protected:
    std::string Settings(const std::string& body) {
        const std::string path = dir.filePath("countdown.ini").toStdString();
        std::ofstream(path) << "[Settings]\n" << body;
        return path;
    }
    std::string NoSettings() const { return dir.filePath("missing.ini").toStdString(); }

    // A shown window, ready for input.
    std::unique_ptr<TForm2> Show(std::string settings) {
        auto form = std::make_unique<TForm2>(std::move(settings));
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        return form;
    }

    QTemporaryDir dir;
};

QString Text(TForm2& form) { return form.Label1->text(); }

TEST_F(WindowTest, StartsUpWithoutSettingsAsDesigned) {
    TForm2 form(NoSettings());
    ASSERT_EQ(form.logicalDpiY(), 96);
    EXPECT_EQ(form.windowTitle(), "Timer");
    // At 96 dots per inch exactly the design, whatever the form's font
    // measures here; other densities: Unit2DensityTest.cpp.
    EXPECT_EQ(form.size(), QSize(814, 220));
    EXPECT_EQ(form.palette().color(QPalette::Window), QColor(Qt::black));
    EXPECT_TRUE(form.autoFillBackground());
    EXPECT_FALSE(form.windowIcon().isNull());
    EXPECT_EQ(form.BorderStyle(), platform::bsSizeable);
    EXPECT_TRUE(form.windowFlags() & Qt::WindowTitleHint);

    TDisplayLabel& label = *form.Label1;
    EXPECT_EQ(label.geometry(), form.rect());
    EXPECT_EQ(label.alignment(), Qt::AlignCenter);
    EXPECT_EQ(label.text(), "00 : 06 : 00");
    EXPECT_EQ(label.font().family(), "Tahoma");
    EXPECT_TRUE(label.font().bold());
    EXPECT_EQ(label.font().pixelSize(), 107);  // 80 points at 96 DPI
    EXPECT_EQ(label.palette().color(QPalette::WindowText), QColor(255, 251, 240));
    EXPECT_FALSE(label.autoFillBackground());
    EXPECT_EQ(label.toolTip(), "Left click to Start - Right click for Menu");

    EXPECT_EQ(form.SVATimer1->Owner(), &form);
    EXPECT_FALSE(form.SVATimer1->Enabled());
    EXPECT_EQ(form.SVATimer1->Interval(), 1000u);
    EXPECT_EQ(form.Titlebar1->Owner(), &form);
    EXPECT_TRUE(form.Titlebar1->Visible());
    EXPECT_FALSE(form.TheClock().CountingUp());
}

TEST_F(WindowTest, TheTickSourceRunsAtARaisedPriorityWhereTheSystemAllowsIt) {
    TForm2 form(NoSettings());
    // A refused raise leaves tpNormal and must not stop start-up.
    EXPECT_EQ(form.SVATimer1->ThreadPriority(), testsupport::MayRaiseThreadPriority()
                                                    ? platform::TThreadPriority::tpHigher
                                                    : platform::TThreadPriority::tpNormal);
}

TEST_F(WindowTest, MenuHasFourEntriesWithTheDirectionsAsOneRadioGroup) {
    TForm2 form(NoSettings());
    const QList<QAction*> entries = form.PopupMenu1->actions();
    ASSERT_EQ(entries.size(), 4);
    const QStringList captions{"Show Window", "Reset Timer", "Count Up", "Count Down"};
    const QList<QAction*> named{form.Showwindow1, form.ResetTimer1, form.CountUp1, form.CountDown1};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(entries[i]->text(), captions[i]);
        EXPECT_EQ(entries[i], named[i]);
    }
    EXPECT_FALSE(form.Showwindow1->isCheckable());
    EXPECT_FALSE(form.ResetTimer1->isCheckable());
    ASSERT_NE(form.CountUp1->actionGroup(), nullptr);
    EXPECT_EQ(form.CountUp1->actionGroup(), form.CountDown1->actionGroup());
    EXPECT_TRUE(form.CountDown1->isChecked());
    EXPECT_FALSE(form.CountUp1->isChecked());

    form.CountUp1->trigger();
    EXPECT_TRUE(form.CountUp1->isChecked());
    EXPECT_FALSE(form.CountDown1->isChecked());
    form.CountUp1->trigger();  // already checked: stays so
    EXPECT_TRUE(form.CountUp1->isChecked());
    EXPECT_FALSE(form.CountDown1->isChecked());
    form.CountDown1->trigger();
    EXPECT_TRUE(form.CountDown1->isChecked());
    EXPECT_FALSE(form.CountUp1->isChecked());
}

TEST_F(WindowTest, StartsUpWithSettings) {
    TForm2 form(Settings("Duration=90000\nFontsize=40\n"));
    EXPECT_EQ(Text(form), "00 : 01 : 30");
    ASSERT_EQ(form.logicalDpiY(), 96);
    EXPECT_EQ(form.Label1->font().pixelSize(), 53);  // 40 points at 96 DPI
}

// Zero and below take the form's own 8 points (11 pixels at 96 DPI); a huge
// size is bounded.
TEST_F(WindowTest, BadFontSizesStillRender) {
    const struct {
        const char* size;
        int pixels;
    } rows[] = {{"0", 11},
                {"-1", 11},
                {"-2147483648", 11},
                {"1", 1},
                {"2147483647", kMaxFontPixels},
                {"20000", kMaxFontPixels}};
    for (const auto& [size, pixels] : rows) {
        TForm2 form(Settings(std::string("Fontsize=") + size + "\n"));
        ASSERT_EQ(form.logicalDpiY(), 96);
        EXPECT_EQ(form.Label1->font().pixelSize(), pixels) << size;
        QElapsedTimer took;
        took.start();
        const QPixmap picture = form.grab();
        EXPECT_FALSE(picture.isNull()) << size;
        EXPECT_LT(took.elapsed(), 5000) << size;
        // A huge font must not make the window demand a huge size.
        EXPECT_LT(form.minimumSizeHint().height(), 1000) << size;
    }
}

TEST_F(WindowTest, TheDisplayFollowsTheClientArea) {
    auto form = Show(NoSettings());
    form->resize(500, 300);
    ASSERT_TRUE(LoopUntil([&] { return form->size() == QSize(500, 300); }));
    EXPECT_EQ(form->Label1->geometry(), QRect(0, 0, 500, 300));
}

TEST_F(WindowTest, LeftClicksStartAndPauseRightClicksNever) {
    auto form = Show(NoSettings());
    QWindow* window = form->windowHandle();
    const QPoint middle = form->rect().center();
    auto running = [&] { return form->SVATimer1->Enabled(); };

    QTest::mouseClick(window, Qt::LeftButton, {}, middle);
    EXPECT_TRUE(running());
    QTest::mouseClick(window, Qt::LeftButton, {}, middle);
    EXPECT_FALSE(running());

    QTest::mouseClick(window, Qt::RightButton, {}, middle);
    EXPECT_FALSE(running());
    EXPECT_TRUE(form->PopupMenu1->isVisible());
    form->PopupMenu1->close();
    EXPECT_FALSE(running());

    // A press that ends outside the display is no click.
    QTest::mousePress(window, Qt::LeftButton, {}, middle);
    QTest::mouseMove(window, QPoint(-20, -20));
    QTest::mouseRelease(window, Qt::LeftButton, {}, QPoint(-20, -20));
    EXPECT_FALSE(running());
}

TEST_F(WindowTest, ADoubleClickTogglesOnce) {
    auto form = Show(NoSettings());
    int doubleClicks = 0;
    struct Counter : QObject {
        int& count;
        explicit Counter(int& c) : count(c) {}
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::MouseButtonDblClick) ++count;
            return false;
        }
    } counter(doubleClicks);
    form->Label1->installEventFilter(&counter);

    QTest::mouseDClick(form->windowHandle(), Qt::LeftButton, {}, form->rect().center());
    EXPECT_EQ(doubleClicks, 1);
    EXPECT_TRUE(form->SVATimer1->Enabled());
}

// The keyboard, typed at the shown window: which keys start or pause through
// Label1Click, which open PopupMenu1 at the centre of the display, and which
// do nothing.
enum class KeyEffect { StartsOrPauses, OpensMenu, Nothing };

struct KeyboardCase {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool autoRepeat;
    KeyEffect effect;
    friend void PrintTo(const KeyboardCase& c, std::ostream* os) { *os << c.name; }
};

class KeyboardTest : public WindowTest, public testing::WithParamInterface<KeyboardCase> {};

class ClickCountingForm : public TForm2 {
public:
    using TForm2::TForm2;
    void Label1Click(platform::TObject* Sender) override {
        ++clicks;
        TForm2::Label1Click(Sender);
    }
    int clicks = 0;
};

TEST_P(KeyboardTest, KeyDoesWhatItsCommandSays) {
    const KeyboardCase& c = GetParam();
    ClickCountingForm form(NoSettings());
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    QWindow* window = form.windowHandle();
    if (c.autoRepeat) {
        // QTest cannot type a repeat; hand the window what the keyboard sends.
        QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers, QString(), true);
        QKeyEvent release(QEvent::KeyRelease, c.key, c.modifiers, QString(), true);
        QCoreApplication::sendEvent(window, &press);
        QCoreApplication::sendEvent(window, &release);
    } else {
        QTest::keyClick(window, c.key, c.modifiers);
    }

    const bool toggles = c.effect == KeyEffect::StartsOrPauses;
    EXPECT_EQ(form.clicks, toggles ? 1 : 0);
    EXPECT_EQ(form.SVATimer1->Enabled(), toggles);
    const bool opens = c.effect == KeyEffect::OpensMenu;
    EXPECT_EQ(form.PopupMenu1->isVisible(), opens);
    if (opens) {
        EXPECT_EQ(form.PopupMenu1->pos(), form.Label1->mapToGlobal(form.Label1->rect().center()));
    }
    form.PopupMenu1->close();
    EXPECT_EQ(Text(form), "00 : 06 : 00");
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyboardTest,
    testing::Values(KeyboardCase{"Space", Qt::Key_Space, {}, false, KeyEffect::StartsOrPauses},
                    KeyboardCase{"Return", Qt::Key_Return, {}, false, KeyEffect::StartsOrPauses},
                    KeyboardCase{"KeypadEnter", Qt::Key_Enter, Qt::KeypadModifier, false, KeyEffect::StartsOrPauses},
                    KeyboardCase{"SpaceRepeat", Qt::Key_Space, {}, true, KeyEffect::Nothing},
                    KeyboardCase{"ReturnRepeat", Qt::Key_Return, {}, true, KeyEffect::Nothing},
                    KeyboardCase{"ControlSpace", Qt::Key_Space, Qt::ControlModifier, false, KeyEffect::Nothing},
                    KeyboardCase{"MenuKey", Qt::Key_Menu, {}, false, KeyEffect::OpensMenu},
                    KeyboardCase{"ShiftF10", Qt::Key_F10, Qt::ShiftModifier, false, KeyEffect::OpensMenu},
                    KeyboardCase{"F10", Qt::Key_F10, {}, false, KeyEffect::Nothing},
                    KeyboardCase{"AltShiftF10", Qt::Key_F10, Qt::ShiftModifier | Qt::AltModifier, false,
                                 KeyEffect::Nothing},
                    KeyboardCase{"Letter", Qt::Key_S, {}, false, KeyEffect::Nothing}),
    [](const testing::TestParamInfo<KeyboardCase>& info) { return info.param.name; });

TEST_F(WindowTest, AHeldKeyTogglesOnceEvenWhenItsRepeatsAreNotMarked) {
    // What X11 sends for Space held down: a press, then release-and-press
    // pairs of one time each, which may come without the auto-repeat mark.
    ClickCountingForm form(NoSettings());
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    auto send = [&](QEvent::Type type, quint64 time) {
        QKeyEvent key(type, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        key.setTimestamp(time);
        QCoreApplication::sendEvent(form.windowHandle(), &key);
    };
    send(QEvent::KeyPress, 1000);
    for (quint64 time : {1660, 1700, 1740}) {
        send(QEvent::KeyRelease, time);
        send(QEvent::KeyPress, time);
    }
    send(QEvent::KeyRelease, 1790);
    EXPECT_EQ(form.clicks, 1);
    EXPECT_TRUE(form.SVATimer1->Enabled());

    // The next press is a press of its own.
    send(QEvent::KeyPress, 2500);
    EXPECT_EQ(form.clicks, 2);
    EXPECT_FALSE(form.SVATimer1->Enabled());
}

TEST_F(WindowTest, ASecondSpacePausesAndTheMenuKeyLeavesTheCountAlone) {
    auto form = Show(NoSettings());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QWindow* window = form->windowHandle();
    QTest::keyClick(window, Qt::Key_Space);
    EXPECT_TRUE(form->SVATimer1->Enabled());
    QTest::keyClick(window, Qt::Key_Menu);
    EXPECT_TRUE(form->PopupMenu1->isVisible());
    EXPECT_TRUE(form->SVATimer1->Enabled());
    form->PopupMenu1->close();
    QTest::keyClick(window, Qt::Key_Space);
    EXPECT_FALSE(form->SVATimer1->Enabled());
}

// The counting itself (bounds, steps, the old 32-bit wrap points) is
// ClockTest's table; here, that the real tick source drives the clock, that
// the menu's commands reach it and their entries show its direction, that
// its pauses stop the tick source, and that the display shows its text.
TEST_F(WindowTest, RealTicksAndTheMenuCommandsDriveTheClockAndTheDisplayShowsIt) {
    auto form = Show(Settings("Duration=2500\n"));
    form->SVATimer1->SetInterval(40);
    form->Label1Click(nullptr);
    ASSERT_TRUE(LoopUntil([&] { return form->TheClock().CurrentMs() == 0; }));
    EXPECT_EQ(Text(*form), "00 : 00 : 00");
    EXPECT_TRUE(form->SVATimer1->Enabled());

    form->CountUp1->trigger();
    EXPECT_TRUE(form->TheClock().CountingUp());
    EXPECT_TRUE(form->CountUp1->isChecked());
    EXPECT_FALSE(form->SVATimer1->Enabled());
    form->Label1Click(nullptr);
    ASSERT_TRUE(LoopUntil([&] { return form->TheClock().CurrentMs() == 2500; }));
    EXPECT_EQ(Text(*form), "00 : 00 : 02");

    // A reset while running: the tick source stops, so the start value stays.
    form->ResetTimer1->trigger();
    EXPECT_FALSE(form->SVATimer1->Enabled());
    EXPECT_EQ(Text(*form), "00 : 00 : 00");
    QTest::qWait(300);
    EXPECT_EQ(form->TheClock().CurrentMs(), 0);

    form->Label1Click(nullptr);
    ASSERT_TRUE(LoopUntil([&] { return form->TheClock().CurrentMs() > 0; }));
    form->CountDown1->trigger();
    EXPECT_FALSE(form->TheClock().CountingUp());
    EXPECT_TRUE(form->CountDown1->isChecked());
    EXPECT_FALSE(form->SVATimer1->Enabled());
    EXPECT_EQ(Text(*form), "00 : 00 : 02");
}

TEST_F(WindowTest, ShowWindowTakesTheFrameAwayAndGivesItBackAtTheSameSize) {
    auto form = Show(NoSettings());
    const QSize outer(form->Width(), form->Height());
    const QSize client = form->size();

    for (int round = 0; round < 3; ++round) {
        form->Showwindow1->trigger();
        EXPECT_FALSE(form->Titlebar1->Visible());
        EXPECT_EQ(form->BorderStyle(), platform::bsNone);
        EXPECT_TRUE(form->windowFlags() & Qt::FramelessWindowHint);
        EXPECT_EQ(form->Height(), outer.height() - form->CaptionHeight());
        EXPECT_EQ(form->size(), QSize(form->Width(), form->Height()));  // all client now

        form->Showwindow1->trigger();
        EXPECT_TRUE(form->Titlebar1->Visible());
        EXPECT_EQ(form->BorderStyle(), platform::bsSizeable);
        EXPECT_TRUE(form->windowFlags() & Qt::WindowTitleHint);
        EXPECT_EQ(QSize(form->Width(), form->Height()), outer) << "round " << round;
        EXPECT_EQ(form->size(), client) << "round " << round;
    }
    EXPECT_EQ(form->Showwindow1->text(), "Show Window");
    EXPECT_FALSE(form->Showwindow1->isChecked());
}

TEST_F(WindowTest, ShowWindowLeavesTheClockAlone) {
    auto form = Show(NoSettings());
    form->Label1Click(nullptr);
    form->Showwindow1->trigger();
    EXPECT_TRUE(form->SVATimer1->Enabled());
    form->Showwindow1->trigger();
    EXPECT_TRUE(form->SVATimer1->Enabled());
    EXPECT_TRUE(form->CountDown1->isChecked());
}

// A window whose handlers fail.
class FailingForm : public TForm2 {
public:
    using TForm2::TForm2;
    void ResetTimer1Click(platform::TObject*) override { throw std::runtime_error("Reset went wrong"); }
    void Label1Click(platform::TObject*) override { throw platform::EThread("Thread Error: refused (1)"); }
};

struct Shown {
    std::string title;
    std::string message;
};

class ErrorBoxTest : public WindowTest {
protected:
    ~ErrorBoxTest() override { SetErrorPresenter({}); }
    void Record() {
        SetErrorPresenter([this](const std::string& title, const std::string& message) {
            shown.push_back({title, message});
        });
    }
    std::vector<Shown> shown;
};

TEST_F(ErrorBoxTest, AFailingHandlerShowsItsMessageAndTheProgramCarriesOn) {
    Record();
    FailingForm form(NoSettings());
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

    form.ResetTimer1->trigger();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "window_widget_test");
    EXPECT_EQ(shown[0].message, "Reset went wrong");

    QTest::mouseClick(form.windowHandle(), Qt::LeftButton, {}, form.rect().center());
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].message, "Thread Error: refused (1)");

    form.CountUp1->trigger();  // still alive and answering
    EXPECT_TRUE(form.TheClock().CountingUp());
    EXPECT_EQ(shown.size(), 2u);
}

TEST_F(ErrorBoxTest, TheBoxIsAModalErrorBoxTitledWithTheApplication) {
    FailingForm form(NoSettings());
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    Shown seen;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            seen = {box->windowTitle().toStdString(), box->text().toStdString()};
            icon = box->icon();
            box->accept();
        }
    });
    closer.start(20);
    form.ResetTimer1->trigger();  // returns once the box is closed
    EXPECT_EQ(seen.title, ApplicationTitle());
    EXPECT_EQ(seen.message, "Reset went wrong");
    EXPECT_EQ(icon, QMessageBox::Critical);
}

TEST_F(ErrorBoxTest, AnExceptionOutOfAnyEventHandlerIsCaughtByTheApplication) {
    Record();
    struct Thrower : QObject {
        bool event(QEvent* e) override {
            if (e->type() == QEvent::User) throw std::runtime_error("escaped");
            return QObject::event(e);
        }
    } thrower;
    QEvent event(QEvent::User);
    QCoreApplication::sendEvent(&thrower, &event);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].message, "escaped");
}

// Another loop on the main thread (a modal box, an open menu) still serves
// the tick source: the clock keeps running until the loop ends.
struct OtherLoop {
    const char* name;
    std::function<void(TForm2&)> run;  // returns when the loop ends
    std::function<void(TForm2&)> end;
    friend void PrintTo(const OtherLoop& c, std::ostream* os) { *os << c.name; }
};

class OtherLoopTest : public WindowTest, public testing::WithParamInterface<OtherLoop> {};

TEST_P(OtherLoopTest, TicksKeepComingWhileItRuns) {
    auto form = Show(Settings("Duration=60000\n"));
    form->SVATimer1->SetInterval(40);
    form->Label1Click(nullptr);
    std::int64_t atStart = -1, atEnd = -1;
    QElapsedTimer inLoop;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        if (atEnd >= 0) return;
        const std::int64_t now = form->TheClock().CurrentMs();
        if (atStart < 0) {
            atStart = now;
            inLoop.start();
        } else if (now <= atStart - 3000 || inLoop.elapsed() > 5000) {
            atEnd = now;
            GetParam().end(*form);
        }
    });
    watcher.start(20);
    GetParam().run(*form);
    watcher.stop();
    ASSERT_GE(atStart, 0) << "the loop never ran";
    ASSERT_GE(atEnd, 0) << "the loop ended on its own";
    EXPECT_LE(atEnd, atStart - 3000) << "ticks stopped while the loop ran";
}

INSTANTIATE_TEST_SUITE_P(Loops, OtherLoopTest,
                         testing::Values(OtherLoop{"ErrorBox", [](TForm2&) { ShowError("Thread Error: refused (1)"); },
                                                   [](TForm2&) { QApplication::activeModalWidget()->close(); }},
                                         OtherLoop{"Menu",
                                                   [](TForm2& f) { f.PopupMenu1->exec(f.mapToGlobal(QPoint(20, 20))); },
                                                   [](TForm2& f) { f.PopupMenu1->close(); }}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace countdown
