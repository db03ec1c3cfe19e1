// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <new>
#include <set>
#include <thread>
#include <vector>

#include "platform/PeriodicTimer.h"
#include "tests/support/ThreadTestSupport.h"
#include "tests/support/RowNames.h"

namespace {

using platform::kTimePeriodic;
using platform::PeriodicTimerCounters;
using platform::TimeKillEvent;
using platform::TimeSetEvent;
using testsupport::Clock;
using testsupport::milliseconds;

// What a timer's callbacks saw.
struct Probe {
    std::mutex lock;
    std::vector<Clock::time_point> times;
    std::set<std::uint32_t> ids;
    std::set<std::thread::id> threads;
    std::atomic<int> calls{0};
    std::function<void(std::uint32_t)> extra;  // set before arming

    static void Callback(std::uint32_t id, void* user) {
        auto* p = static_cast<Probe*>(user);
        {
            std::lock_guard<std::mutex> g(p->lock);
            p->times.push_back(Clock::now());
            p->ids.insert(id);
            p->threads.insert(std::this_thread::get_id());
        }
        ++p->calls;
        if (p->extra) p->extra(id);
    }
    std::uint32_t Arm(std::uint32_t periodMs) { return TimeSetEvent(periodMs, 0, &Callback, this, kTimePeriodic); }
};

// Every test must leave the service as it found it.
class PeriodicTimerTest : public ::testing::Test {
protected:
    void SetUp() override {
        FThreads = testsupport::BaselineThreadCount();
        FBefore = PeriodicTimerCounters();
    }
    void TearDown() override {
        const auto after = PeriodicTimerCounters();
        EXPECT_EQ(after.live, 0u);
        EXPECT_EQ(after.arms - FBefore.arms, after.kills - FBefore.kills) << "every armed timer killed once";
        EXPECT_TRUE(testsupport::ThreadCountReturnsTo(FThreads)) << "the service thread stayed behind";
    }
    platform::TPeriodicTimerCounters FBefore;
    int FThreads = 0;
};

struct RefusedArm {
    const char* name;
    std::uint32_t delay;
    bool withCallback;
    unsigned kind;
};
using testsupport::PrintTo;

class RefusedArmTest : public ::testing::TestWithParam<RefusedArm> {};

TEST_P(RefusedArmTest, ReturnsZeroAndArmsNothing) {
    const auto before = PeriodicTimerCounters();
    Probe probe;
    const auto& c = GetParam();
    EXPECT_EQ(TimeSetEvent(c.delay, 0, c.withCallback ? &Probe::Callback : nullptr, &probe, c.kind), 0u);
    const auto after = PeriodicTimerCounters();
    EXPECT_EQ(after.arms, before.arms);
    EXPECT_EQ(after.refusedArms, before.refusedArms + 1);
    EXPECT_EQ(after.live, before.live);
}

INSTANTIATE_TEST_SUITE_P(PeriodicTimer, RefusedArmTest,
                         ::testing::Values(RefusedArm{"ZeroDelay", 0, true, kTimePeriodic},
                                           RefusedArm{"OneShotKind", 10, true, 0},
                                           RefusedArm{"UnknownKind", 10, true, 2},
                                           RefusedArm{"NoCallback", 10, false, kTimePeriodic}),
                         [](const auto& info) { return std::string(info.param.name); });

// A callback that throws, as a hand-off may with no memory left: the
// service's thread lives on and the timer keeps its schedule.
TEST_F(PeriodicTimerTest, ACallbackThatThrowsStopsNothing) {
    Probe probe;
    probe.extra = [](std::uint32_t) { throw std::bad_alloc(); };
    const std::uint32_t id = probe.Arm(10);
    ASSERT_NE(id, 0u);
    EXPECT_TRUE(testsupport::WaitUntil([&] { return probe.calls.load() >= 3; }, milliseconds(3000)));
    EXPECT_EQ(TimeKillEvent(id), 0u);
}

TEST_F(PeriodicTimerTest, KillingAnIdentifierThatIsNotLiveIsRefused) {
    Probe probe;
    const std::uint32_t id = probe.Arm(50);
    ASSERT_NE(id, 0u);
    EXPECT_EQ(TimeKillEvent(id), 0u);
    EXPECT_NE(TimeKillEvent(id), 0u) << "second kill";
    EXPECT_NE(TimeKillEvent(0), 0u);
    EXPECT_EQ(PeriodicTimerCounters().refusedKills, FBefore.refusedKills + 2);
}

TEST_F(PeriodicTimerTest, CallbacksRunOnOneServiceThreadWithTheirOwnIdentifier) {
    Probe a, b;
    const std::uint32_t idA = a.Arm(10);
    const std::uint32_t idB = b.Arm(15);
    ASSERT_NE(idA, 0u);
    ASSERT_NE(idB, 0u);
    EXPECT_NE(idA, idB);
    EXPECT_TRUE(testsupport::WaitUntil([&] { return a.calls >= 3 && b.calls >= 3; }, milliseconds(3000)));
    TimeKillEvent(idA);
    TimeKillEvent(idB);
    EXPECT_EQ(a.ids, std::set<std::uint32_t>{idA});
    EXPECT_EQ(b.ids, std::set<std::uint32_t>{idB});
    ASSERT_EQ(a.threads.size(), 1u);
    EXPECT_EQ(a.threads, b.threads);
    EXPECT_NE(*a.threads.begin(), std::this_thread::get_id());
}

TEST_F(PeriodicTimerTest, NeverEarlyAndBacklogDeliveredInOrderNotSkipped) {
    constexpr int kPeriod = 10;
    std::atomic<bool> blockFirst{true};
    Probe probe;
    probe.extra = [&](std::uint32_t) {
        // Hold the first callback for 15 periods.
        if (blockFirst.exchange(false)) std::this_thread::sleep_for(milliseconds(15 * kPeriod));
    };
    const auto start = Clock::now();
    const std::uint32_t id = probe.Arm(kPeriod);
    ASSERT_NE(id, 0u);
    std::this_thread::sleep_for(milliseconds(40 * kPeriod));
    const int seen = probe.calls.load();
    // The sleep may overrun on a busy machine: no more expiries than periods
    // really passed.
    const auto periodsPassed = (Clock::now() - start) / milliseconds(kPeriod);
    TimeKillEvent(id);

    // 40 periods have passed: an absolute schedule has caught up with
    // (almost) all of them; one that restarts after a late callback or
    // drops the missed expiries would be some 15 short.
    EXPECT_GE(seen, 33);
    EXPECT_LE(seen, periodsPassed);
    std::lock_guard<std::mutex> g(probe.lock);
    for (std::size_t k = 0; k < probe.times.size(); ++k)
        EXPECT_GE(probe.times[k] - start,
                  milliseconds(kPeriod * static_cast<int>(k + 1)) - testsupport::kTimerEarliness)
            << "expiry " << k + 1;
}

TEST_F(PeriodicTimerTest, KillFromItsOwnCallbackStopsIt) {
    Probe probe;
    std::atomic<unsigned> killResult{99};
    probe.extra = [&](std::uint32_t id) {
        if (probe.calls.load() == 3) killResult = TimeKillEvent(id);
    };
    ASSERT_NE(probe.Arm(5), 0u);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return killResult.load() != 99; }, milliseconds(3000)));
    EXPECT_EQ(killResult.load(), 0u);
    std::this_thread::sleep_for(milliseconds(50));
    EXPECT_EQ(probe.calls.load(), 3);
    EXPECT_EQ(PeriodicTimerCounters().foreignKills, FBefore.foreignKills);
}

TEST_F(PeriodicTimerTest, KillFromAnotherThreadWaitsForTheRunningCallback) {
    std::atomic<bool> entered{false}, release{false}, left{false};
    Probe probe;
    probe.extra = [&](std::uint32_t) {
        entered = true;
        while (!release) std::this_thread::sleep_for(milliseconds(1));
        left = true;
    };
    const std::uint32_t id = probe.Arm(5);
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return entered.load(); }, milliseconds(3000)));
    std::atomic<bool> killed{false};
    bool leftWhenKilled = false;
    std::thread killer([&] {
        TimeKillEvent(id);
        leftWhenKilled = left.load();
        killed = true;
    });
    std::this_thread::sleep_for(milliseconds(50));
    EXPECT_FALSE(killed.load()) << "kill returned while the callback was running";
    release = true;
    killer.join();
    EXPECT_TRUE(leftWhenKilled);
    const int calls = probe.calls.load();
    std::this_thread::sleep_for(milliseconds(30));
    EXPECT_EQ(probe.calls.load(), calls) << "a callback came after the kill returned";
}

TEST_F(PeriodicTimerTest, KillFromAnotherTimersCallbackIsCountedAsForeign) {
    Probe victim, killer;
    const std::uint32_t victimId = victim.Arm(50);
    std::atomic<bool> done{false};
    killer.extra = [&](std::uint32_t own) {
        if (done.exchange(true)) return;
        TimeKillEvent(victimId);
        TimeKillEvent(own);
    };
    ASSERT_NE(killer.Arm(5), 0u);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return done.load(); }, milliseconds(3000)));
    EXPECT_TRUE(testsupport::WaitUntil([] { return PeriodicTimerCounters().live == 0; }, milliseconds(3000)));
    EXPECT_EQ(PeriodicTimerCounters().foreignKills, FBefore.foreignKills + 1);
}

TEST_F(PeriodicTimerTest, CountersTrackLiveTimers) {
    Probe probe;
    std::vector<std::uint32_t> ids;
    for (int i = 0; i < 3; ++i) ids.push_back(probe.Arm(100));
    EXPECT_EQ(PeriodicTimerCounters().live, FBefore.live + 3);
    EXPECT_EQ(PeriodicTimerCounters().arms, FBefore.arms + 3);
    for (auto id : ids) EXPECT_EQ(TimeKillEvent(id), 0u);
    EXPECT_EQ(PeriodicTimerCounters().kills, FBefore.kills + 3);
}

}  // namespace
