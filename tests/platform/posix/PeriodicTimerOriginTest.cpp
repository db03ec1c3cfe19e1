// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

// The Linux timer service counts a schedule from the origin it is given.
#include <gtest/gtest.h>

#include <mutex>
#include <vector>

#include "platform/PeriodicTimer.h"
#include "tests/support/ThreadTestSupport.h"
#include "tests/support/RowNames.h"

namespace {

using testsupport::Clock;
using testsupport::milliseconds;

struct Stamps {
    std::mutex lock;
    std::vector<Clock::time_point> times;

    static void Callback(std::uint32_t, void* user) {
        auto* s = static_cast<Stamps*>(user);
        std::lock_guard<std::mutex> g(s->lock);
        s->times.push_back(Clock::now());
    }
    std::size_t Count() {
        std::lock_guard<std::mutex> g(lock);
        return times.size();
    }
};

struct OriginCase {
    const char* name;
    int originFromArmMs;  // where the schedule starts, against the arm
    int dueAtArm;         // expiries already past when it is armed
};
using testsupport::PrintTo;

class PeriodicTimerOriginTest : public ::testing::TestWithParam<OriginCase> {};

TEST_P(PeriodicTimerOriginTest, ExpiriesFallDueAtTheOriginPlusWholePeriodsAndThosePastComeAtOnce) {
    constexpr int kPeriodMs = 1000;
    const OriginCase& c = GetParam();
    Stamps stamps;
    const Clock::time_point armedAt = Clock::now();
    const Clock::time_point origin = armedAt + milliseconds(c.originFromArmMs);
    const std::uint32_t id =
        platform::TimeSetEventFrom(origin, kPeriodMs, 0, &Stamps::Callback, &stamps, platform::kTimePeriodic);
    ASSERT_NE(id, 0u);
    const std::size_t wanted = static_cast<std::size_t>(c.dueAtArm) + 1;
    const bool arrived = testsupport::WaitUntil([&] { return stamps.Count() >= wanted; }, milliseconds(5000));
    platform::TimeKillEvent(id);
    ASSERT_TRUE(arrived);

    std::lock_guard<std::mutex> g(stamps.lock);
    for (std::size_t k = 0; k < stamps.times.size(); ++k) {
        EXPECT_GE(stamps.times[k] - origin,
                  milliseconds(kPeriodMs * static_cast<int>(k + 1)) - testsupport::kTimerEarliness)
            << "expiry " << k + 1 << " early";
    }
    // Those already due come straight away, not a period after the arm.
    for (std::size_t k = 0; k < static_cast<std::size_t>(c.dueAtArm); ++k)
        EXPECT_LT(stamps.times[k] - armedAt, milliseconds(kPeriodMs / 2)) << "expiry " << k + 1 << " held back";
}

INSTANTIATE_TEST_SUITE_P(PeriodicTimer, PeriodicTimerOriginTest,
                         ::testing::Values(OriginCase{"TheArm", 0, 0}, OriginCase{"TwoAndAHalfPeriodsBefore", -2500, 2},
                                           OriginCase{"HalfAPeriodAfter", 500, 0}),
                         [](const ::testing::TestParamInfo<OriginCase>& info) { return info.param.name; });

}  // namespace
