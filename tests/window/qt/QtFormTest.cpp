// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

// The Qt form's close on Qt's offscreen platform: where the platform needs
// it, a close waits for the answer to the window's last picture, and then a
// little longer.
#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <chrono>
#include <ostream>

#include "tests/support/QtTestSupport.h"
#include "window/qt/QtForm.h"

namespace countdown {
namespace {

const auto* const kEnvironment = testing::AddGlobalTestEnvironment(new qttest::QtEnvironment("qt_form_test"));

using qttest::FrameLog;
using qttest::LoopUntil;

// A wait whose fallback never comes within a test's loop: a close it
// allows came from the answer.
constexpr FrameTiming kAnswerOnly{std::chrono::seconds(60), std::chrono::milliseconds(15)};

// Timers may fire a little early (Qt's coarse timers by up to 5 %).
double SettleFloor(const FrameTiming& timing) { return 0.9 * double(timing.settle.count()); }

struct CloseCase {
    const char* name;
    bool waitFrames;
    bool compositorAnswers;
    FrameTiming timing;
    bool openRightAfterClose;
    friend void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }
};

class QtFormCloseTest : public testing::TestWithParam<CloseCase> {};

TEST_P(QtFormCloseTest, ClosesOnceThePictureIsAnswered) {
    const CloseCase& c = GetParam();
    QtForm form(nullptr, c.waitFrames, c.timing);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.repaint();

    form.close();
    // Filters run newest first: these come before the form's own.
    FrameLog log;
    log.Watch(*form.windowHandle());
    log.Watch(form);
    qttest::SwallowUpdates swallow;
    if (!c.compositorAnswers) form.windowHandle()->installEventFilter(&swallow);
    EXPECT_EQ(form.isVisible(), c.openRightAfterClose);
    EXPECT_TRUE(LoopUntil([&] { return !form.isVisible(); }));

    if (c.waitFrames && c.compositorAnswers) {
        const double answered = log.Last(QEvent::UpdateRequest);
        ASSERT_GE(answered, 0) << "closed without an answer";
        EXPECT_GE(log.Last(QEvent::Hide) - answered, SettleFloor(c.timing))
            << "closed before the settle time after the answer was over";
    }
}

INSTANTIATE_TEST_SUITE_P(Platforms, QtFormCloseTest,
                         testing::Values(CloseCase{"NoWait", false, true, {}, false},
                                         CloseCase{"Answered", true, true, kAnswerOnly, true},
                                         CloseCase{"NeverAnswered", true, false, {}, true}),
                         [](const testing::TestParamInfo<CloseCase>& info) { return info.param.name; });

// A tick repaints the display while the close waits: before the first answer
// (the form's own picture) and while the first answer settles (a child's).
// The window goes only once the last of them is answered.
TEST(QtFormCloseWaitTest, WaitsForPicturesSentWhileItWaits) {
    QtForm form(nullptr, true, kAnswerOnly);
    auto* display = new QLabel(QStringLiteral("00 : 00 : 01"), &form);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.repaint();

    form.close();
    FrameLog log;
    log.Watch(*form.windowHandle());
    log.Watch(form);
    log.Watch(*display);
    form.repaint();
    bool repainted = false;
    log.OnUpdate = [&] {
        if (repainted) return;
        repainted = true;
        QTimer::singleShot(0, display, [display] {
            display->setText(QStringLiteral("00 : 00 : 02"));
            display->repaint();
        });
    };
    ASSERT_TRUE(LoopUntil([&] { return !form.isVisible(); }));

    ASSERT_TRUE(repainted);
    const double painted = log.Last(QEvent::Paint);
    const double answered = log.Last(QEvent::UpdateRequest);
    EXPECT_GT(answered, painted) << "the picture sent at " << painted << " ms was not waited for";
    EXPECT_GE(log.Last(QEvent::Hide) - answered, SettleFloor(kAnswerOnly));
}

}  // namespace
}  // namespace countdown
