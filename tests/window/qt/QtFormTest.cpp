// The Qt form's close on Qt's offscreen platform: where the platform needs
// it, a close waits for the answer to the window's last picture.
#include <gtest/gtest.h>

#include <QTest>
#include <QWindow>

#include "tests/support/QtTestSupport.h"
#include "window/qt/QtForm.h"

namespace countdown {
namespace {

const auto* const kEnvironment =
    testing::AddGlobalTestEnvironment(new qttest::QtEnvironment("qt_form_test"));

using qttest::LoopUntil;

struct CloseCase {
    const char* name;
    bool waitFrames;
    bool compositorAnswers;
    bool openRightAfterClose;
};

class QtFormCloseTest : public testing::TestWithParam<CloseCase> {};

TEST_P(QtFormCloseTest, ClosesOnceThePictureIsAnswered) {
    const CloseCase& c = GetParam();
    QtForm form(nullptr, c.waitFrames);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.repaint();

    form.close();
    // Filters run newest first: this one comes before the form's own.
    qttest::SwallowUpdates swallow;
    if (!c.compositorAnswers) form.windowHandle()->installEventFilter(&swallow);
    EXPECT_EQ(form.isVisible(), c.openRightAfterClose);
    EXPECT_TRUE(LoopUntil([&] { return !form.isVisible(); }));
}

INSTANTIATE_TEST_SUITE_P(
    Platforms, QtFormCloseTest,
    testing::Values(CloseCase{"NoWait", false, true, false}, CloseCase{"Answered", true, true, true},
                    CloseCase{"NeverAnswered", true, false, true}),
    [](const testing::TestParamInfo<CloseCase>& info) { return info.param.name; });

}  // namespace
}  // namespace countdown
