// The right-click menu's hold on input (window/qt/PopupMenu.h), on Qt's
// offscreen platform: what waits, in what order it comes back, and what is
// dropped.
#include <gtest/gtest.h>

#include <QAction>
#include <QTest>
#include <QWindow>

#include <memory>

#include "tests/support/QtTestSupport.h"
#include "window/qt/PopupMenu.h"

namespace countdown {
namespace {

const auto* const kEnvironment =
    testing::AddGlobalTestEnvironment(new qttest::QtEnvironment("popup_menu_test"));

using qttest::LoopUntil;
using qttest::SwallowUpdates;

class PopupMenuTest : public testing::Test {
protected:
    // A shown menu of three entries that has just painted; triggered names
    // the entry chosen.
    std::unique_ptr<TPopupMenu> Open(bool holdInput) {
        auto menu = std::make_unique<TPopupMenu>(nullptr, holdInput);
        for (const char* name : {"first", "second", "third"}) {
            QAction* entry = menu->addAction(QString::fromLatin1(name));
            QObject::connect(entry, &QAction::triggered, [this, name] { triggered = name; });
        }
        menu->popup(QPoint(20, 20));
        EXPECT_TRUE(QTest::qWaitForWindowExposed(menu.get()));
        LoopUntil([&] { return !menu->HoldingInput(); });
        menu->repaint();
        return menu;
    }
    static void Choose(QWidget& menu) {
        QTest::keyClick(&menu, Qt::Key_Down);
        QTest::keyClick(&menu, Qt::Key_Down);
        QTest::keyClick(&menu, Qt::Key_Return);
    }

    QString triggered;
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

    EXPECT_TRUE(LoopUntil([&] { return !menu->isVisible(); }));
    EXPECT_EQ(triggered, expected);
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

    EXPECT_TRUE(LoopUntil([&] { return !menu->isVisible(); }));
    EXPECT_EQ(triggered, QStringLiteral("second"));
}

TEST_F(PopupMenuTest, AFrameNeverAnsweredFreesTheInputAfterTheWait) {
    auto menu = Open(true);
    SwallowUpdates swallow;
    menu->windowHandle()->installEventFilter(&swallow);  // runs before the menu's own
    QTest::keyClick(menu.get(), Qt::Key_Escape);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_TRUE(LoopUntil([&] { return !menu->isVisible(); }));
}

TEST_F(PopupMenuTest, InputHeldForAMenuThatClosesIsDroppedNotReplayedOnTheNextOpening) {
    auto menu = Open(true);
    Choose(*menu);
    menu->hide();
    EXPECT_FALSE(menu->HoldingInput());

    menu->popup(QPoint(20, 20));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu.get()));
    menu->repaint();
    QTest::qWait(3 * int(FrameWait::kLongest.count()));
    EXPECT_TRUE(menu->isVisible());
    EXPECT_TRUE(triggered.isEmpty());
}

}  // namespace
}  // namespace countdown
