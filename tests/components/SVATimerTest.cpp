// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

#include "components/SVATimer.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/resource.h>
#endif

#include <atomic>
#include <condition_variable>
#include <functional>
#include <iterator>
#include <memory>
#include <new>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/MainThread.h"
#include "platform/PeriodicTimer.h"
#include "tests/support/ThreadTestSupport.h"
#include "tests/support/RowNames.h"

namespace {

// The process's own nice level, which bounds what a Linux thread may reach
// without privilege; a Windows thread reaches every level.
int ProcessNice() {
#ifdef _WIN32
    return 0;
#else
    return ::getpriority(PRIO_PROCESS, 0);
#endif
}

using components::TSVATimer;
using platform::TThreadPriority;
using testsupport::Clock;
using testsupport::milliseconds;
using testsupport::PumpFor;
using testsupport::PumpUntil;

// Records the ticks a timer delivers; checks each one on arrival.
struct TickLog {
    std::vector<Clock::time_point> times;
    std::vector<platform::TComponent*> senders;
    std::vector<std::thread::id> threads;

    platform::TNotifyEvent Handler() {
        return [this](platform::TComponent* sender) {
            times.push_back(Clock::now());
            senders.push_back(sender);
            threads.push_back(std::this_thread::get_id());
        };
    }
    int Count() const { return static_cast<int>(times.size()); }
    // Pumps until `n` ticks in all have arrived.
    bool WaitFor(int n, milliseconds timeout = milliseconds(3000)) {
        return PumpUntil([&] { return Count() >= n; }, timeout);
    }
};

// Every test ends with the invariant checked: each armed timer killed once,
// no callback killed a foreign timer, nothing live, no thread left.
class SVATimerTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::BindMainThread();
        FThreads = testsupport::BaselineThreadCount();
        FBefore = platform::PeriodicTimerCounters();
    }
    void TearDown() override {
        platform::SetMainThreadWakeHandler({});
        const auto after = platform::PeriodicTimerCounters();
        EXPECT_EQ(after.live, 0u);
        EXPECT_EQ(after.arms - FBefore.arms, after.kills - FBefore.kills);
        EXPECT_EQ(after.foreignKills, FBefore.foreignKills);
        EXPECT_EQ(after.refusedKills, FBefore.refusedKills);
        EXPECT_TRUE(testsupport::ThreadCountReturnsTo(FThreads)) << "a thread was left behind";
    }
    std::uint64_t ArmsSoFar() const { return platform::PeriodicTimerCounters().arms - FBefore.arms; }

    int FThreads = 0;
    platform::TPeriodicTimerCounters FBefore;
};

TEST_F(SVATimerTest, CreatedPausedWithDefaults) {
    TSVATimer timer(nullptr);
    EXPECT_FALSE(timer.Enabled());
    EXPECT_EQ(timer.Interval(), 1000u);
    EXPECT_FALSE(timer.OnTimer());
    if (ProcessNice() == 0) {
        EXPECT_EQ(timer.ThreadPriority(), TThreadPriority::tpNormal);
    }
}

TEST_F(SVATimerTest, TicksComeOnTheMainThreadWithTheComponentAsSender) {
    TSVATimer timer(nullptr);
    TickLog log;
    timer.SetOnTimer(log.Handler());
    timer.SetInterval(30);
    const auto enabledAt = Clock::now();
    timer.SetEnabled(true);
    ASSERT_TRUE(log.WaitFor(4));
    timer.SetEnabled(false);
    const auto elapsed = Clock::now() - enabledAt;

    EXPECT_GE(log.times.front() - enabledAt, milliseconds(30) - testsupport::kTimerEarliness);
    EXPECT_LE(log.Count(), elapsed / milliseconds(30)) << "more ticks than intervals passed";
    for (int i = 0; i < log.Count(); ++i) {
        EXPECT_EQ(log.senders[i], &timer);
        EXPECT_EQ(log.threads[i], std::this_thread::get_id());
    }
}

TEST_F(SVATimerTest, EnableAndDisableWithinOneIntervalDeliversNoTick) {
    TSVATimer timer(nullptr);
    TickLog log;
    timer.SetOnTimer(log.Handler());
    timer.SetInterval(80);
    for (int pumpMs : {0, 5, 40}) {
        timer.SetEnabled(true);
        PumpFor(milliseconds(pumpMs));
        timer.SetEnabled(false);
        PumpFor(milliseconds(200));
        EXPECT_EQ(log.Count(), 0) << "pumped " << pumpMs << " ms while enabled";
    }
}

TEST_F(SVATimerTest, NoTickAfterAPauseAndTheFirstTickAFullIntervalAfterReenabling) {
    TSVATimer timer(nullptr);
    TickLog log;
    timer.SetOnTimer(log.Handler());
    timer.SetInterval(50);
    timer.SetEnabled(true);
    ASSERT_TRUE(log.WaitFor(2));
    timer.SetEnabled(false);
    const int paused = log.Count();
    PumpFor(milliseconds(160));
    EXPECT_EQ(log.Count(), paused) << "tick after the pause";

    const auto enabledAt = Clock::now();
    timer.SetEnabled(true);
    ASSERT_TRUE(log.WaitFor(paused + 1));
    EXPECT_GE(log.times[paused] - enabledAt, milliseconds(50) - testsupport::kTimerEarliness);
    timer.SetEnabled(false);
}

// The services below stand in for the real one where the worker arms from
// its start moment; an arm without one is a fault of the worker.
class ArmsFromAnOrigin : public platform::TTimerService {
public:
    std::uint32_t SetEvent(std::uint32_t delayMs, std::uint32_t resolutionMs, platform::TTimerCallback callback,
                           void* user, unsigned kind) override {
        ADD_FAILURE() << "armed without an origin";
        return platform::SystemTimerService().SetEvent(delayMs, resolutionMs, callback, user, kind);
    }
};

// A timer service that records the origin of each arm and hands the arm to
// the real service.
class OriginRecordingService : public ArmsFromAnOrigin {
public:
    std::uint32_t SetEventFrom(platform::TTimerClock::time_point origin, std::uint32_t delayMs,
                               std::uint32_t resolutionMs, platform::TTimerCallback callback, void* user,
                               unsigned kind) override {
        {
            std::lock_guard<std::mutex> g(FLock);
            FOrigins.push_back(origin);
        }
        return platform::SystemTimerService().SetEventFrom(origin, delayMs, resolutionMs, callback, user, kind);
    }
    unsigned KillEvent(std::uint32_t timerId) override { return platform::SystemTimerService().KillEvent(timerId); }

    std::vector<platform::TTimerClock::time_point> Origins() {
        std::lock_guard<std::mutex> g(FLock);
        return FOrigins;
    }

private:
    std::mutex FLock;
    std::vector<platform::TTimerClock::time_point> FOrigins;
};

// The worker arms on its own thread, some time after the main thread asked;
// the phase is the moment of asking.
TEST_F(SVATimerTest, EachStartCountsItsScheduleFromTheMomentOfEnabling) {
    OriginRecordingService service;
    TSVATimer timer(nullptr, service);
    TickLog log;
    timer.SetOnTimer(log.Handler());
    timer.SetInterval(30);
    const std::function<void()> starts[] = {
        [&] { timer.SetEnabled(true); },
        [&] {
            timer.SetEnabled(false);
            PumpFor(milliseconds(70));
            timer.SetEnabled(true);
        },
        [&] { timer.SetInterval(40); },
    };
    for (std::size_t i = 0; i < std::size(starts); ++i) {
        const int ticks = log.Count();
        const std::size_t armed = service.Origins().size();
        const auto before = platform::TTimerClock::now();
        starts[i]();
        const auto after = platform::TTimerClock::now();
        ASSERT_TRUE(log.WaitFor(ticks + 2)) << "start " << i;
        const auto origins = service.Origins();
        ASSERT_GT(origins.size(), armed) << "start " << i;
        for (std::size_t k = armed; k < origins.size(); ++k) {
            EXPECT_GE(origins[k], before) << "start " << i;
            EXPECT_LE(origins[k], after) << "start " << i;
        }
    }
    timer.SetEnabled(false);
}

// A timer service that stops the worker on its way to its first arm, after
// it has read the start it arms with, until the test lets it go; then hands
// the arm to the real service and keeps the worker `holdAfter` longer, as a
// preempted thread would be kept, so that whatever the new timer has due is
// delivered before the worker can kill it.
class HoldingService : public ArmsFromAnOrigin {
public:
    explicit HoldingService(milliseconds holdAfter) : FHoldAfter(holdAfter) {}

    std::uint32_t SetEventFrom(platform::TTimerClock::time_point origin, std::uint32_t delayMs,
                               std::uint32_t resolutionMs, platform::TTimerCallback callback, void* user,
                               unsigned kind) override {
        bool hold = false;
        {
            std::unique_lock<std::mutex> g(FLock);
            hold = !FHeld;
            if (hold) {
                FHeld = true;
                FChanged.notify_all();
                FChanged.wait(g, [&] { return FReleased; });
            }
        }
        const std::uint32_t id =
            platform::SystemTimerService().SetEventFrom(origin, delayMs, resolutionMs, callback, user, kind);
        if (hold) std::this_thread::sleep_for(FHoldAfter);
        return id;
    }
    unsigned KillEvent(std::uint32_t timerId) override { return platform::SystemTimerService().KillEvent(timerId); }

    bool WaitUntilHeld(milliseconds timeout) {
        std::unique_lock<std::mutex> g(FLock);
        return FChanged.wait_for(g, timeout, [&] { return FHeld; });
    }
    void Release() {
        {
            std::lock_guard<std::mutex> g(FLock);
            FReleased = true;
        }
        FChanged.notify_all();
    }

private:
    const milliseconds FHoldAfter;
    std::mutex FLock;
    std::condition_variable FChanged;
    bool FHeld = false;
    bool FReleased = false;
};

// A pause between the worker's reading of the start and its arm: the worker
// stops at the arm's suspension point still holding the first start, and
// arms with it once the timer is enabled again, long after that schedule
// fell due.
TEST_F(SVATimerTest, APauseOnTheWorkersWayToItsArmLeavesNothingOfTheOldStart) {
    HoldingService service(milliseconds(100));
    TSVATimer timer(nullptr, service);
    TickLog log;
    timer.SetOnTimer(log.Handler());
    timer.SetInterval(100);
    timer.SetEnabled(true);
    ASSERT_TRUE(service.WaitUntilHeld(milliseconds(3000)));
    timer.SetEnabled(false);
    service.Release();
    PumpFor(milliseconds(450));
    EXPECT_EQ(log.Count(), 0);

    const auto enabledAt = Clock::now();
    timer.SetEnabled(true);
    ASSERT_TRUE(log.WaitFor(1));
    EXPECT_GE(log.times[0] - enabledAt, milliseconds(100) - testsupport::kTimerEarliness) << "a tick of the old start";
    PumpFor(milliseconds(40));
    if (Clock::now() - enabledAt < milliseconds(200)) {
        EXPECT_EQ(log.Count(), 1) << "ticks in a burst";
    }
    timer.SetEnabled(false);
}

// A worker starved past an Interval on its way to its first arm, then held
// again right after it: the arm delivers the tick already due at once, and
// the enabling's own signal, taken only now, must not make the worker arm a
// second timer for the same enabling, which would deliver that tick again.
TEST_F(SVATimerTest, ALateFirstArmDeliversEachTickOnce) {
    constexpr milliseconds interval(200);
    HoldingService service(milliseconds(50));
    TSVATimer timer(nullptr, service);
    TickLog log;
    timer.SetOnTimer(log.Handler());
    timer.SetInterval(interval.count());
    const auto enabledAt = Clock::now();
    timer.SetEnabled(true);
    ASSERT_TRUE(service.WaitUntilHeld(milliseconds(3000)));
    PumpFor(interval + milliseconds(50));
    service.Release();
    ASSERT_TRUE(log.WaitFor(4));
    timer.SetEnabled(false);

    EXPECT_EQ(ArmsSoFar(), 1u) << "more than one timer armed for one enabling";
    for (int i = 0; i < log.Count(); ++i) {
        EXPECT_GE(log.times[i] - enabledAt, (i + 1) * interval - testsupport::kTimerEarliness)
            << "tick " << i << " came before its boundary: a tick delivered twice";
    }
}

// Settings that leave a running timer as it is: no restart, no new arm.
struct UnchangingSetting {
    const char* name;
    std::function<void(TSVATimer&)> set;
};
using testsupport::PrintTo;

class SVATimerUnchangingTest : public SVATimerTest, public ::testing::WithParamInterface<UnchangingSetting> {};

TEST_P(SVATimerUnchangingTest, LeavesTheRunningTimerAlone) {
    TSVATimer timer(nullptr);
    TickLog log;
    timer.SetOnTimer(log.Handler());
    timer.SetInterval(40);
    timer.SetEnabled(true);
    ASSERT_TRUE(log.WaitFor(2));
    const auto arms = ArmsSoFar();
    const auto kills = platform::PeriodicTimerCounters().kills;
    GetParam().set(timer);
    EXPECT_FALSE(timer.OnTimer() == nullptr);
    EXPECT_TRUE(timer.Enabled());
    EXPECT_EQ(timer.Interval(), 40u);
    ASSERT_TRUE(log.WaitFor(4));
    EXPECT_EQ(ArmsSoFar(), arms) << "the running timer was restarted";
    EXPECT_EQ(platform::PeriodicTimerCounters().kills, kills) << "the running timer was killed";
    timer.SetEnabled(false);
}

INSTANTIATE_TEST_SUITE_P(SVATimer, SVATimerUnchangingTest,
                         ::testing::Values(UnchangingSetting{"SameInterval", [](TSVATimer& t) { t.SetInterval(40); }},
                                           UnchangingSetting{"EnabledAgain",
                                                             [](TSVATimer& t) {
                                                                 for (int i = 0; i < 3; ++i) t.SetEnabled(true);
                                                             }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SVATimerTest, NewIntervalWhileRunningRestartsThePhase) {
    TSVATimer timer(nullptr);
    TickLog log;
    timer.SetOnTimer(log.Handler());
    timer.SetInterval(200);
    timer.SetEnabled(true);
    ASSERT_TRUE(log.WaitFor(1, milliseconds(3000)));
    PumpFor(milliseconds(80));
    const int before = log.Count();
    // The old phase would tick some 120 ms from here.
    const auto changedAt = Clock::now();
    timer.SetInterval(250);
    EXPECT_TRUE(timer.Enabled());
    EXPECT_EQ(timer.Interval(), 250u);
    ASSERT_TRUE(log.WaitFor(before + 1));
    EXPECT_GE(log.times[before] - changedAt, milliseconds(250) - testsupport::kTimerEarliness);
    timer.SetEnabled(false);
}

TEST_F(SVATimerTest, NewIntervalWhileDisabledOnlyStoresIt) {
    TSVATimer timer(nullptr);
    TickLog log;
    timer.SetOnTimer(log.Handler());
    timer.SetInterval(70);
    PumpFor(milliseconds(120));
    EXPECT_EQ(timer.Interval(), 70u);
    EXPECT_FALSE(timer.Enabled());
    EXPECT_EQ(ArmsSoFar(), 0u);
    EXPECT_EQ(log.Count(), 0);

    const auto enabledAt = Clock::now();
    timer.SetEnabled(true);
    ASSERT_TRUE(log.WaitFor(1));
    EXPECT_GE(log.times[0] - enabledAt, milliseconds(70) - testsupport::kTimerEarliness);
    timer.SetEnabled(false);
}

TEST_F(SVATimerTest, UnassignedOnTimerDiscardsTicks) {
    TSVATimer timer(nullptr);
    timer.SetInterval(20);
    timer.SetEnabled(true);
    int handOffs = 0;
    const auto end = Clock::now() + milliseconds(3000);
    while (handOffs < 3 && Clock::now() < end)
        if (platform::WaitForHandOffs(milliseconds(5))) ++handOffs;
    EXPECT_EQ(handOffs, 3) << "ticks stopped coming without a handler";

    TickLog log;
    timer.SetOnTimer(log.Handler());
    EXPECT_TRUE(log.WaitFor(2));
    timer.SetEnabled(false);
}

TEST_F(SVATimerTest, ThrowingHandlerKeepsItsTicks) {
    TSVATimer timer(nullptr);
    int calls = 0;
    timer.SetOnTimer([&](platform::TComponent*) {
        ++calls;
        if (calls % 2) throw std::runtime_error("handler failed");
        throw 42;
    });
    timer.SetInterval(20);
    timer.SetEnabled(true);
    EXPECT_TRUE(PumpUntil([&] { return calls >= 5; }, milliseconds(3000)));
    timer.SetEnabled(false);
}

TEST_F(SVATimerTest, HandlerMayPauseOrRetimeItsOwnTimer) {
    TSVATimer timer(nullptr);
    int calls = 0;
    timer.SetOnTimer([&](platform::TComponent*) {
        ++calls;
        if (calls == 2) timer.SetInterval(25);
        if (calls == 4) timer.SetEnabled(false);
    });
    timer.SetInterval(15);
    timer.SetEnabled(true);
    ASSERT_TRUE(PumpUntil([&] { return calls >= 4; }, milliseconds(3000)));
    PumpFor(milliseconds(100));
    EXPECT_EQ(calls, 4);
    EXPECT_EQ(timer.Interval(), 25u);
}

// The hand-off of a tick fails on the timer service's thread as it would
// with no memory left to post the message, three times, while the main
// thread is busy elsewhere: the process lives on, and the first hand-off
// that succeeds brings the three lost ticks along with its own.
TEST_F(SVATimerTest, TicksWhoseHandOffFailedComeWithTheNextOne) {
    std::atomic<int> wakes{0};
    platform::SetMainThreadWakeHandler([&] {
        if (++wakes <= 3) throw std::bad_alloc();
    });
    TSVATimer timer(nullptr);
    TickLog log;
    timer.SetOnTimer(log.Handler());
    timer.SetInterval(20);
    timer.SetEnabled(true);
    // Not served until the fourth wake: a hand-off whose wake failed is taken
    // back only if the main thread has not taken it first, and the fourth
    // comes once the third has been taken back.
    ASSERT_TRUE(testsupport::WaitUntil([&] { return wakes.load() == 4; }, milliseconds(3000)));
    ASSERT_TRUE(log.WaitFor(1));
    EXPECT_EQ(log.Count(), 4) << "the first hand-off that got through";
    EXPECT_TRUE(log.WaitFor(6));
    timer.SetEnabled(false);
}

TEST_F(SVATimerTest, ThreadPriorityIsTheWorkersAndARefusedRaiseIsSilent) {
    TSVATimer timer(nullptr);
    const TThreadPriority start = timer.ThreadPriority();
    EXPECT_NO_THROW(timer.SetThreadPriority(TThreadPriority::tpHigher));
    // Where the kernel permits a raise the worker has it; elsewhere it keeps its level.
    EXPECT_EQ(timer.ThreadPriority(), testsupport::MayRaiseThreadPriority() ? TThreadPriority::tpHigher : start);
    timer.SetThreadPriority(TThreadPriority::tpLower);  // a lower level is open to everyone
    if (ProcessNice() <= 5) {
        EXPECT_EQ(timer.ThreadPriority(), TThreadPriority::tpLower);
    }

    TickLog log;
    timer.SetOnTimer(log.Handler());
    timer.SetInterval(20);
    timer.SetEnabled(true);
    EXPECT_TRUE(log.WaitFor(2));
    timer.SetEnabled(false);
}

TEST_F(SVATimerTest, IntervalZeroMeansNoTicksUntilAPositiveIntervalIsSet) {
    TSVATimer timer(nullptr);
    TickLog log;
    timer.SetOnTimer(log.Handler());
    timer.SetInterval(0);
    timer.SetEnabled(true);
    EXPECT_TRUE(timer.Enabled());
    PumpFor(milliseconds(80));
    EXPECT_EQ(log.Count(), 0);
    EXPECT_EQ(ArmsSoFar(), 0u);

    const auto setAt = Clock::now();
    timer.SetInterval(20);
    ASSERT_TRUE(log.WaitFor(2));
    EXPECT_GE(log.times[0] - setAt, milliseconds(20) - testsupport::kTimerEarliness);

    timer.SetInterval(0);
    const int stopped = log.Count();
    PumpFor(milliseconds(100));
    EXPECT_EQ(log.Count(), stopped) << "tick at Interval 0";
    EXPECT_TRUE(timer.Enabled());
    EXPECT_EQ(platform::PeriodicTimerCounters().live, 0u) << "the timer outlived Interval 0";

    timer.SetInterval(20);
    EXPECT_TRUE(log.WaitFor(stopped + 2));
    timer.SetEnabled(false);
}

// A timer service that refuses its first `refusals` arms (every arm when
// negative) and hands the others to the real service.
class RefusingService : public platform::TTimerService {
public:
    explicit RefusingService(int refusals) : FRefusalsLeft(refusals) {}

    std::uint32_t SetEvent(std::uint32_t delayMs, std::uint32_t resolutionMs, platform::TTimerCallback callback,
                           void* user, unsigned kind) override {
        ++Tries;
        if (FRefusalsLeft != 0) {
            if (FRefusalsLeft > 0) --FRefusalsLeft;
            return 0;
        }
        return platform::SystemTimerService().SetEvent(delayMs, resolutionMs, callback, user, kind);
    }
    unsigned KillEvent(std::uint32_t timerId) override { return platform::SystemTimerService().KillEvent(timerId); }

    std::atomic<int> Tries{0};

private:
    int FRefusalsLeft;  // the worker's alone
};

TEST_F(SVATimerTest, ARefusedArmIsTriedAgainAfterGrowingPausesUntilTicksStart) {
    RefusingService service(6);
    TSVATimer timer(nullptr, service);
    TickLog log;
    timer.SetOnTimer(log.Handler());
    timer.SetInterval(40);
    const auto enabledAt = Clock::now();
    timer.SetEnabled(true);
    ASSERT_TRUE(log.WaitFor(2));
    timer.SetEnabled(false);
    EXPECT_EQ(service.Tries.load(), 7);
    // Pauses of 2, 4, 8, 16 and 32 ms between the refusals (the first one is
    // cut short by the enabling's own signal), then a full interval.
    EXPECT_GE(log.times[0] - enabledAt, milliseconds(2 + 4 + 8 + 16 + 32 + 40) - testsupport::kTimerEarliness);
}

TEST_F(SVATimerTest, AServiceThatKeepsRefusingCostsFewTriesAndHoldsUpNothing) {
    auto service = std::make_unique<RefusingService>(-1);
    auto timer = std::make_unique<TSVATimer>(nullptr, *service);
    timer->SetInterval(2000);
    timer->SetEnabled(true);
    // Tries at about 0, 0, 2, 6, 14, 30, 62, 126, 254, 510 and 1022 ms; the
    // pause under way now lasts 1024 ms.
    PumpFor(milliseconds(1100));
    const int tries = service->Tries.load();
    EXPECT_GE(tries, 3);
    EXPECT_LE(tries, 16) << "the worker spins on a refused arm";

    timer->SetEnabled(false);
    PumpFor(milliseconds(200));
    EXPECT_LE(service->Tries.load(), tries + 1) << "tries go on while disabled";

    timer->SetEnabled(true);
    const auto destroyAt = Clock::now();
    timer.reset();
    EXPECT_LT(Clock::now() - destroyAt, milliseconds(700)) << "destruction waited for the pause to end";
}

// Destruction from the states where it can go wrong. Each row brings a
// fresh component into a state; destruction must finish (the watchdog turns
// a deadlock into a failure) and no handler may run once it has begun.
struct DestroyCase {
    const char* name;
    std::function<void(TSVATimer&, std::atomic<int>& wakes)> reach;
    bool mayArm;
};
using testsupport::PrintTo;

class SVATimerDestroyTest : public SVATimerTest, public ::testing::WithParamInterface<DestroyCase> {};

void Run(TSVATimer& t, int ticks) {
    int seen = 0;
    auto old = t.OnTimer();
    t.SetOnTimer([&](platform::TComponent*) { ++seen; });
    t.SetEnabled(true);
    PumpUntil([&] { return seen >= ticks; }, milliseconds(3000));
    t.SetOnTimer(old);
}

// Leaves a tick waiting for the main thread: sleeps without serving hand-offs
// until one is queued.
void LeaveATickWaiting(std::atomic<int>& wakes) {
    const int before = wakes.load();
    EXPECT_TRUE(testsupport::WaitUntil([&] { return wakes.load() > before; }, milliseconds(3000)));
}

TEST_P(SVATimerDestroyTest, FinishesWithoutCallingTheHandler) {
    std::atomic<int> wakes{0};
    platform::SetMainThreadWakeHandler([&] { ++wakes; });
    auto timer = std::make_unique<TSVATimer>(nullptr);
    timer->SetInterval(20);
    GetParam().reach(*timer, wakes);
    int calls = 0;
    timer->SetOnTimer([&](platform::TComponent*) { ++calls; });
    {
        testsupport::Watchdog watchdog(milliseconds(20000), GetParam().name);
        timer.reset();
    }
    EXPECT_EQ(calls, 0);
    if (!GetParam().mayArm) {
        EXPECT_EQ(ArmsSoFar(), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(SVATimer, SVATimerDestroyTest,
                         ::testing::Values(DestroyCase{"NeverEnabled", [](TSVATimer&, std::atomic<int>&) {}, false},
                                           DestroyCase{"Running", [](TSVATimer& t, std::atomic<int>&) { Run(t, 2); },
                                                       true},
                                           DestroyCase{"Paused",
                                                       [](TSVATimer& t, std::atomic<int>&) {
                                                           Run(t, 2);
                                                           t.SetEnabled(false);
                                                       },
                                                       true},
                                           DestroyCase{"PausedRightAfterEnabling",
                                                       [](TSVATimer& t, std::atomic<int>&) {
                                                           t.SetEnabled(true);
                                                           t.SetEnabled(false);
                                                       },
                                                       true},
                                           DestroyCase{"WhileATickWaits",
                                                       [](TSVATimer& t, std::atomic<int>& wakes) {
                                                           t.SetEnabled(true);
                                                           LeaveATickWaiting(wakes);
                                                       },
                                                       true},
                                           DestroyCase{"PausedWhileATickWaits",
                                                       [](TSVATimer& t, std::atomic<int>& wakes) {
                                                           t.SetEnabled(true);
                                                           LeaveATickWaiting(wakes);
                                                           t.SetEnabled(false);
                                                       },
                                                       true},
                                           DestroyCase{"EnabledAtIntervalZero",
                                                       [](TSVATimer& t, std::atomic<int>&) {
                                                           t.SetInterval(0);
                                                           t.SetEnabled(true);
                                                       },
                                                       false},
                                           DestroyCase{"ToggledAtIntervalZero",
                                                       [](TSVATimer& t, std::atomic<int>&) {
                                                           t.SetInterval(0);
                                                           for (int i = 0; i < 3; ++i) {
                                                               t.SetEnabled(true);
                                                               t.SetEnabled(false);
                                                           }
                                                       },
                                                       false},
                                           DestroyCase{"IntervalZeroAfterRunning",
                                                       [](TSVATimer& t, std::atomic<int>&) {
                                                           Run(t, 1);
                                                           t.SetInterval(0);
                                                           t.SetEnabled(false);
                                                           t.SetEnabled(true);
                                                       },
                                                       true}),
                         [](const auto& info) { return std::string(info.param.name); });

// An owner marks everything it owns as being destroyed, then frees the
// newest first; the wait for that one's worker serves the hand-offs, among
// them the tick the older timer has waiting.
TEST_F(SVATimerTest, OwnerFreesItsTimersAndNoneTicksOnceTheOwnerIsGoing) {
    std::atomic<int> wakes{0};
    platform::SetMainThreadWakeHandler([&] { ++wakes; });
    int calls = 0;
    {
        platform::TComponent owner(nullptr);
        auto* older = new TSVATimer(&owner);
        auto* newer = new TSVATimer(&owner);
        for (TSVATimer* timer : {older, newer}) {
            timer->SetOnTimer([&](platform::TComponent*) { ++calls; });
            timer->SetInterval(20);
        }
        older->SetEnabled(true);
        LeaveATickWaiting(wakes);
    }
    EXPECT_EQ(calls, 0);
}

TEST_F(SVATimerTest, TwoTimersTickIndependently) {
    TSVATimer fast(nullptr), slow(nullptr);
    TickLog fastLog, slowLog;
    fast.SetOnTimer(fastLog.Handler());
    slow.SetOnTimer(slowLog.Handler());
    fast.SetInterval(15);
    slow.SetInterval(60);
    fast.SetEnabled(true);
    slow.SetEnabled(true);
    ASSERT_TRUE(slowLog.WaitFor(3));
    fast.SetEnabled(false);
    const int fastPaused = fastLog.Count();
    const int slowNow = slowLog.Count();
    EXPECT_GT(fastPaused, slowNow);
    EXPECT_TRUE(slowLog.WaitFor(slowNow + 2));
    EXPECT_EQ(fastLog.Count(), fastPaused);
    for (auto* s : slowLog.senders) EXPECT_EQ(s, &slow);
    slow.SetEnabled(false);
}

}  // namespace
