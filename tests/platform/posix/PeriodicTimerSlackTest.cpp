// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

// The Linux timer service asks the kernel not to batch its wake-ups late.
#include <gtest/gtest.h>
#include <sys/prctl.h>

#include <atomic>

#include "platform/PeriodicTimer.h"
#include "tests/support/ThreadTestSupport.h"

namespace {

std::atomic<long> gSlack{-1};

TEST(PeriodicTimer, ServiceThreadRunsWithTheSmallestTimerSlack) {
    const std::uint32_t id = platform::TimeSetEvent(
        5, 0, [](std::uint32_t, void*) { gSlack = ::prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0); }, nullptr,
        platform::kTimePeriodic);
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(testsupport::WaitUntil([] { return gSlack.load() != -1; }, testsupport::milliseconds(3000)));
    platform::TimeKillEvent(id);
    EXPECT_EQ(gSlack.load(), 1);
}

}  // namespace
