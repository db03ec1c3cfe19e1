// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

// The right-click menu's hold on input (window/qt/PopupMenu.h), on Qt's
// offscreen platform: what waits, in what order it comes back, what is
// dropped, and where input that comes after the menu has closed goes.
#include <gtest/gtest.h>

#include <QAction>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>
#include <QWindow>

#include <chrono>
#include <memory>
#include <ostream>
#include <vector>

#include "tests/support/QtTestSupport.h"
#include "window/qt/PopupMenu.h"

inline void PrintTo(const QPoint& p, std::ostream* os) { *os << p.x() << "," << p.y(); }

namespace countdown {
namespace {

const auto* const kEnvironment = testing::AddGlobalTestEnvironment(new qttest::QtEnvironment("popup_menu_test"));

using qttest::FrameLog;
using qttest::LoopUntil;
using qttest::SwallowUpdates;

// A wait whose fallback never comes within a test's loop: input it lets go
// was let go by the answer.
constexpr FrameTiming kAnswerOnly{std::chrono::seconds(60), std::chrono::milliseconds(15)};

// The window behind the menu: the keys it gets, and when, and where it is
// clicked.
class InputTarget : public QWidget {
public:
    explicit InputTarget(const FrameLog& clock) : FClock(clock) { setFocusPolicy(Qt::StrongFocus); }
    std::vector<int> pressed;
    double firstPressAt = -1;
    std::vector<QPoint> clicked;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (pressed.empty()) firstPressAt = FClock.Now();
        pressed.push_back(event->key());
    }
    void mousePressEvent(QMouseEvent* event) override { clicked.push_back(event->position().toPoint()); }

private:
    const FrameLog& FClock;
};

class PopupMenuTest : public testing::Test {
protected:
    // A shown menu of three entries that has just painted; triggered names
    // the entry chosen, and triggeredAt when.
    std::unique_ptr<TPopupMenu> Open(bool holdInput, FrameTiming timing = kAnswerOnly, QWidget* parent = nullptr) {
        auto menu = std::make_unique<TPopupMenu>(parent, holdInput, timing);
        for (const char* name : {"first", "second", "third"}) {
            QAction* entry = menu->addAction(QString::fromLatin1(name));
            QObject::connect(entry, &QAction::triggered, [this, name] {
                triggered = name;
                triggeredAt = log.Now();
            });
        }
        menu->popup(QPoint(20, 20));
        EXPECT_TRUE(QTest::qWaitForWindowExposed(menu.get()));
        LoopUntil([&] { return !menu->HoldingInput(); });
        menu->repaint();
        // After the menu's own filter, which it made as it painted: runs first.
        log.Watch(*menu->windowHandle());
        return menu;
    }
    static void ShowActive(QWidget& window) {
        window.resize(400, 300);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    static void Choose(QWidget& menu) {
        QTest::keyClick(&menu, Qt::Key_Down);
        QTest::keyClick(&menu, Qt::Key_Down);
        QTest::keyClick(&menu, Qt::Key_Return);
    }
    // The entry was chosen by held input that the compositor's answer let
    // go, once the answer had settled.
    void ExpectChosenAfterTheAnswerSettled(const QString& entry) {
        EXPECT_EQ(triggered, entry);
        const double answered = log.Last(QEvent::UpdateRequest);
        ASSERT_GE(answered, 0) << "chosen without an answer";
        EXPECT_GE(triggeredAt - answered, 0.9 * double(kAnswerOnly.settle.count()))
            << "the input was let go before the answer had settled";
    }

    FrameLog log;
    QString triggered;
    double triggeredAt = -1;
};

TEST_F(PopupMenuTest, WithoutTheHoldKeysActAtOnce) {
    auto menu = Open(false);
    EXPECT_FALSE(menu->HoldingInput());
    Choose(*menu);
    EXPECT_FALSE(menu->isVisible());
    EXPECT_FALSE(triggered.isEmpty());
}

TEST_F(PopupMenuTest, KeysWaitForThePictureAndThenChooseWhatTheyWouldHaveChosen) {
    auto unheld = Open(false);
    Choose(*unheld);
    const QString expected = triggered;
    triggered.clear();

    auto menu = Open(true);
    ASSERT_TRUE(menu->HoldingInput());
    Choose(*menu);
    EXPECT_TRUE(menu->isVisible()) << "the menu closed while its frame was still out";
    EXPECT_TRUE(triggered.isEmpty());

    ASSERT_TRUE(LoopUntil([&] { return !menu->isVisible(); }));
    ExpectChosenAfterTheAnswerSettled(expected);
}

// The press lands before the picture it causes, the release while that
// picture is out, and the pointer leaves the menu after the release.
TEST_F(PopupMenuTest, InputAfterAHeldReleaseWaitsBehindIt) {
    auto menu = Open(true);
    ASSERT_TRUE(LoopUntil([&] { return !menu->HoldingInput(); }));
    const QPoint second = menu->actionGeometry(menu->actions().at(1)).center();
    QTest::mousePress(menu.get(), Qt::LeftButton, {}, second);
    menu->repaint();
    QTest::mouseRelease(menu.get(), Qt::LeftButton, {}, second);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(menu.get(), &leave);
    EXPECT_TRUE(menu->isVisible());

    ASSERT_TRUE(LoopUntil([&] { return !menu->isVisible(); }));
    ExpectChosenAfterTheAnswerSettled(QStringLiteral("second"));
}

// Down, Return, Space typed quickly: Return chooses, and the Space, held
// behind it, starts the clock in the window behind, as with a plain menu.
TEST_F(PopupMenuTest, KeysTypedAfterTheChoiceReachTheWindowBehindAfterTheChoice) {
    InputTarget window(log);
    ShowActive(window);
    auto menu = Open(true, kAnswerOnly, &window);
    ASSERT_TRUE(menu->HoldingInput());
    Choose(*menu);
    QTest::keyClick(menu.get(), Qt::Key_Space);
    EXPECT_TRUE(window.pressed.empty());

    EXPECT_TRUE(LoopUntil([&] { return !window.pressed.empty(); })) << "the Space was lost";
    EXPECT_EQ(window.pressed, std::vector<int>{Qt::Key_Space});
    EXPECT_FALSE(menu->isVisible());
    ASSERT_FALSE(triggered.isEmpty());
    EXPECT_GE(window.firstPressAt, triggeredAt) << "the Space came before the choice";
}

// A click on the window behind, right after the entry's, lands there, where
// the pointer was.
TEST_F(PopupMenuTest, AClickAfterTheChoiceReachesTheWindowUnderThePointer) {
    InputTarget window(log);
    ShowActive(window);
    auto menu = Open(true, kAnswerOnly, &window);
    ASSERT_TRUE(LoopUntil([&] { return !menu->HoldingInput(); }));
    const QPoint second = menu->actionGeometry(menu->actions().at(1)).center();
    QTest::mousePress(menu.get(), Qt::LeftButton, {}, second);
    menu->repaint();
    QTest::mouseRelease(menu.get(), Qt::LeftButton, {}, second);
    const QPoint there(window.width() - 20, window.height() - 20);
    ASSERT_FALSE(menu->geometry().contains(window.mapToGlobal(there))) << "the menu covers the spot";
    QTest::mouseClick(menu.get(), Qt::LeftButton, {}, menu->mapFromGlobal(window.mapToGlobal(there)));

    EXPECT_TRUE(LoopUntil([&] { return !window.clicked.empty(); })) << "the click was lost";
    EXPECT_EQ(window.clicked, std::vector<QPoint>{there});
    EXPECT_EQ(triggered, QStringLiteral("second"));
}

TEST_F(PopupMenuTest, AFrameNeverAnsweredFreesTheInputAfterTheWait) {
    auto menu = Open(true, FrameTiming{});
    SwallowUpdates swallow;
    menu->windowHandle()->installEventFilter(&swallow);  // runs before the menu's own
    QTest::keyClick(menu.get(), Qt::Key_Escape);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_TRUE(LoopUntil([&] { return !menu->isVisible(); }));
}

TEST_F(PopupMenuTest, InputHeldForAMenuThatClosesIsDroppedNotReplayedOnTheNextOpening) {
    const FrameTiming timing;
    auto menu = Open(true, timing);
    Choose(*menu);
    menu->hide();
    EXPECT_FALSE(menu->HoldingInput());

    menu->popup(QPoint(20, 20));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu.get()));
    menu->repaint();
    QTest::qWait(3 * int(timing.longest.count()));
    EXPECT_TRUE(menu->isVisible());
    EXPECT_TRUE(triggered.isEmpty());
}

}  // namespace
}  // namespace countdown
