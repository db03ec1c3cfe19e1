// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

// "Show Window" over a fake form: the frame goes and comes back, and the
// window comes back at the outer size it had with its frame.
#include <gtest/gtest.h>

#include "components/TitleBar.h"
#include "platform/Form.h"
#include "tests/support/FakeForm.h"
#include "clock/ShowWindow.h"

namespace countdown {
namespace {

using namespace platform;

struct ShowWindowTest : testing::Test {
    testsupport::FakeForm form{bsSizeable};
    components::TTitlebar bar{&form};
    ShowWindowCommand command;
};

TEST_F(ShowWindowTest, TakesTheFrameAwayAndGivesItBackAtTheFramedSize) {
    command.Run(form, bar);
    EXPECT_FALSE(bar.Visible());
    EXPECT_EQ(form.BorderStyle(), bsNone);
    EXPECT_EQ(form.WindowStyle(), TForm::StyleFor(bsNone));
    EXPECT_EQ(form.outerHeight, 300 - form.caption);

    command.Run(form, bar);
    EXPECT_TRUE(bar.Visible());
    EXPECT_EQ(form.BorderStyle(), bsSizeable);
    EXPECT_EQ(form.WindowStyle(), TForm::StyleFor(bsSizeable));
    EXPECT_EQ(form.outerWidth, 400);
    EXPECT_EQ(form.outerHeight, 300);
}

TEST_F(ShowWindowTest, EachRoundTripRemembersTheSizeTheFramedWindowHadThen) {
    command.Run(form, bar);
    form.outerWidth = 640;  // resized while frameless: the framed size wins
    form.outerHeight = 90;
    command.Run(form, bar);
    EXPECT_EQ(form.outerWidth, 400);
    EXPECT_EQ(form.outerHeight, 300);

    form.outerWidth = 500;  // resized while framed: the next round trip keeps it
    form.outerHeight = 250;
    command.Run(form, bar);
    command.Run(form, bar);
    EXPECT_EQ(form.outerWidth, 500);
    EXPECT_EQ(form.outerHeight, 250);
}

TEST_F(ShowWindowTest, AMaximisedWindowKeepsItsAreaBothWays) {
    form.maximized = true;
    form.outerWidth = 1280;
    form.outerHeight = 1000;
    command.Run(form, bar);
    EXPECT_FALSE(bar.Visible());
    EXPECT_EQ(form.WindowStyle(), TForm::StyleFor(bsNone));
    command.Run(form, bar);
    EXPECT_TRUE(bar.Visible());
    EXPECT_EQ(form.WindowStyle(), TForm::StyleFor(bsSizeable));
    EXPECT_EQ(form.outerWidth, 1280);
    EXPECT_EQ(form.outerHeight, 1000);
    EXPECT_TRUE(form.heightWrites.empty()) << "a maximised window was sized";
}

TEST_F(ShowWindowTest, AFramedSizeRememberedBeforeMaximisingIsNotForcedOnTheMaximisedWindow) {
    command.Run(form, bar);  // hidden at 400 x 300
    form.maximized = true;
    form.outerWidth = 1280;
    form.outerHeight = 1000;
    command.Run(form, bar);
    EXPECT_EQ(form.outerWidth, 1280);
    EXPECT_EQ(form.outerHeight, 1000);

    form.maximized = false;  // a round trip in the normal state afterwards remembers afresh
    form.outerWidth = 500;
    form.outerHeight = 250;
    command.Run(form, bar);
    command.Run(form, bar);
    EXPECT_EQ(form.outerWidth, 500);
    EXPECT_EQ(form.outerHeight, 250);
}

}  // namespace
}  // namespace countdown
