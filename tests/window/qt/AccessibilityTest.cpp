// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

// What screen readers find of the Qt window, through Qt's accessibility
// interfaces on the offscreen platform: the frame, the display that takes the
// focus and is named by the time it shows, the radio pair in the menu, and
// the words a change leaves on the display. Qt sends no accessibility events
// where no reader can be (the offscreen platform has no bridge), so what
// readers are told, and when, is tests/e2e/test_atspi.py's, over the real
// AT-SPI bus.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <ostream>
#include <string>

#include "clock/Announcements.h"
#include "tests/support/QtTestSupport.h"
#include "window/qt/Unit2.h"

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace countdown {
namespace {

const auto* const kEnvironment =
    testing::AddGlobalTestEnvironment(new qttest::QtEnvironment("window_accessibility_test"));

using qttest::LoopUntil;

class AccessibilityTest : public testing::Test {
protected:
    void SetUp() override {
        form = std::make_unique<TForm2>(dir.filePath("missing.ini").toStdString());
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }

    static QAccessibleInterface* Of(QObject* object) { return QAccessible::queryAccessibleInterface(object); }

    // What the display's interface says, as a reader asks for it.
    QString Name() const { return Of(form->Label1)->text(QAccessible::Name); }
    QString Shown() const {
        QAccessibleTextInterface* text = Of(form->Label1)->textInterface();
        return text->text(0, text->characterCount());
    }
    QString Description() const { return Of(form->Label1)->text(QAccessible::Description); }
    QAccessibleInterface* Notified() const { return Of(form->Notification1); }

    QTemporaryDir dir;
    std::unique_ptr<TForm2> form;
};

TEST_F(AccessibilityTest, TheWindowIsAFrameNamedTimerThatNamesKeysAndMouse) {
    QAccessibleInterface* window = Of(form.get());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->role(), QAccessible::Window);
    EXPECT_EQ(window->text(QAccessible::Name), "Timer");
    EXPECT_EQ(window->text(QAccessible::Description), QString::fromStdString(AccessibleHint()));
}

TEST_F(AccessibilityTest, TheDisplayTakesTheFocusAndIsNamedByTheTimeItShows) {
    QAccessibleInterface* display = Of(form->Label1);
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->role(), QAccessible::StaticText);
    EXPECT_EQ(display->text(QAccessible::Name), "00 : 06 : 00");
    EXPECT_TRUE(display->state().focusable);
    EXPECT_TRUE(display->state().readOnly);
    ASSERT_NE(display->textInterface(), nullptr);
    EXPECT_EQ(display->textInterface()->text(0, display->textInterface()->characterCount()), "00 : 06 : 00");
    EXPECT_EQ(display->text(QAccessible::Description), QString::fromStdString(AccessibleHint()));
    // The window hands its focus on to the display, which has no focus
    // policy of its own (a focusable label tells readers of every new text).
    EXPECT_EQ(form->focusProxy(), form->Label1);
    EXPECT_NE(form->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(form->Label1->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(Of(form.get())->child(0), display);
}

// A reader that comes to the window (Orca, started after the clock) takes
// the first focused object from the window down for the focus.
TEST_F(AccessibilityTest, TheFirstFocusedObjectFromTheWindowDownIsTheDisplay) {
    form->activateWindow();
    ASSERT_TRUE(LoopUntil([&] { return form->Label1->hasFocus(); }));
    std::function<QAccessibleInterface*(QAccessibleInterface*)> firstFocused = [&](QAccessibleInterface* at) {
        if (at->state().focused) return at;
        for (int i = 0; i < at->childCount(); ++i)
            if (QAccessibleInterface* found = at->child(i) ? firstFocused(at->child(i)) : nullptr) return found;
        return static_cast<QAccessibleInterface*>(nullptr);
    };
    QAccessibleInterface* found = firstFocused(Of(form.get()));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found, Of(form->Label1)) << "found: " << found->text(QAccessible::Name).toStdString();
    EXPECT_FALSE(Of(form.get())->state().focused);
}

TEST_F(AccessibilityTest, TheTimeIsReadAfreshAtEveryRequestWhileTheClockRuns) {
    form->Run(&ClockForm::Label1Click);
    for (const char* shown : {"00 : 05 : 59", "00 : 05 : 58"}) {
        ASSERT_TRUE(LoopUntil([&] { return form->Label1->text() == shown; })) << shown;
        EXPECT_EQ(Name(), shown);
        EXPECT_EQ(Shown(), shown);
    }
    form->Run(&ClockForm::Label1Click);
    EXPECT_EQ(Name(), form->Label1->text());
    EXPECT_EQ(Description(), QString::fromStdString(AccessibleHint()));
}

struct ChangeCase {
    const char* name;
    std::function<void(TForm2&)> command;
    const char* words;
    friend void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }
};

class ChangeTest : public AccessibilityTest, public testing::WithParamInterface<ChangeCase> {};

TEST_P(ChangeTest, ShowsItsWordsInTheWindowsNotification) {
    QAccessibleInterface* window = Of(form.get());
    ASSERT_NE(Notified(), nullptr);
    EXPECT_EQ(Notified()->role(), QAccessible::Notification);
    EXPECT_EQ(window->child(window->indexOfChild(Notified())), Notified())
        << window->indexOfChild(Notified()) << " of " << window->childCount();
    EXPECT_EQ(Notified()->parent(), window);
    // Nothing to show before the first change.
    EXPECT_TRUE(Notified()->state().invisible);
    GetParam().command(*form);
    EXPECT_EQ(Name(), form->Label1->text());
    EXPECT_EQ(Description(), QString::fromStdString(AccessibleHint()));
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
    EXPECT_EQ(Notified()->text(QAccessible::Name), GetParam().words);
    EXPECT_FALSE(Notified()->state().invisible);
#else
    // Announcements carry the words.
    EXPECT_TRUE(Notified()->state().invisible);
#endif
}

INSTANTIATE_TEST_SUITE_P(
    Commands, ChangeTest,
    testing::Values(ChangeCase{"Start", [](TForm2& f) { f.Run(&ClockForm::Label1Click); }, "running"},
                    ChangeCase{"ResetTimer", [](TForm2& f) { f.ResetTimer1->trigger(); }, "reset to 00 : 06 : 00"},
                    ChangeCase{"CountUp", [](TForm2& f) { f.CountUp1->trigger(); }, "counting up from 00 : 00 : 00"},
                    ChangeCase{"CountDown", [](TForm2& f) { f.CountDown1->trigger(); },
                               "counting down from 00 : 06 : 00"},
                    ChangeCase{"SpaceKey", [](TForm2& f) { QTest::keyClick(f.Label1, Qt::Key_Space); }, "running"}),
    [](const testing::TestParamInfo<ChangeCase>& info) { return std::string(info.param.name); });

TEST_F(AccessibilityTest, TheDirectionsAreARadioPairInTheMenu) {
    QAccessibleInterface* menu = Of(form->PopupMenu1);
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->childCount(), 4);
    struct Entry {
        TMenuItem* item;
        QAccessible::Role role;
    };
    for (const Entry& e :
         {Entry{form->Showwindow1, QAccessible::MenuItem}, Entry{form->ResetTimer1, QAccessible::MenuItem},
          Entry{form->CountUp1, QAccessible::RadioButton}, Entry{form->CountDown1, QAccessible::RadioButton}}) {
        QAccessibleInterface* entry = Of(e.item);
        ASSERT_NE(entry, nullptr);
        // The menu hands out the same object, in the menu's order.
        EXPECT_EQ(menu->child(menu->indexOfChild(entry)), entry);
        EXPECT_EQ(entry->parent(), menu);
        EXPECT_EQ(entry->text(QAccessible::Name), e.item->text());
        EXPECT_EQ(entry->role(), e.role) << e.item->text().toStdString();
        EXPECT_EQ(entry->state().checkable, e.role == QAccessible::RadioButton) << e.item->text().toStdString();
        ASSERT_NE(entry->actionInterface(), nullptr);
    }
    EXPECT_TRUE(Of(form->CountDown1)->state().checked);
    EXPECT_FALSE(Of(form->CountUp1)->state().checked);

    form->CountUp1->trigger();
    EXPECT_TRUE(Of(form->CountUp1)->state().checked);
    EXPECT_FALSE(Of(form->CountDown1)->state().checked);
}

// A reader drops an object that its parent does not list as a child; an
// open menu with no entry chosen yet has the focus, so that a reader tells it
// as it opens.
TEST_F(AccessibilityTest, TheMenuIsANamedChildOfTheWindowWithTheFocusUntilAnEntryIsChosen) {
    QAccessibleInterface* window = Of(form.get());
    QAccessibleInterface* menu = Of(form->PopupMenu1);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->role(), QAccessible::PopupMenu);
    EXPECT_FALSE(menu->text(QAccessible::Name).isEmpty());
    EXPECT_EQ(menu->parent(), window);
    const int index = window->indexOfChild(menu);
    ASSERT_GE(index, 0);
    EXPECT_EQ(window->child(index), menu);
    // The notification is listed after it still.
    EXPECT_EQ(window->child(window->indexOfChild(Notified())), Notified());
    EXPECT_NE(window->indexOfChild(Notified()), index);

    EXPECT_FALSE(menu->state().focused);
    form->PopupMenu1->popup(form->mapToGlobal(QPoint(10, 10)));
    ASSERT_TRUE(LoopUntil([&] { return form->PopupMenu1->isVisible(); }));
    EXPECT_TRUE(menu->state().focusable);
    EXPECT_TRUE(menu->state().focused);
    form->PopupMenu1->setActiveAction(form->CountUp1);
    EXPECT_FALSE(menu->state().focused);
    EXPECT_TRUE(Of(form->CountUp1)->state().focused);
    form->PopupMenu1->hide();
    EXPECT_FALSE(menu->state().focused);
}

TEST_F(AccessibilityTest, ChoosingAnEntryThroughItsActionRunsItsCommand) {
    Of(form->CountUp1)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(form->TheClock().CountingUp());
    EXPECT_EQ(form->Label1->text(), "00 : 00 : 00");
}

}  // namespace
}  // namespace countdown
