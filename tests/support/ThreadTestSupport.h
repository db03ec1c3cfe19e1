// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

// Helpers for tests that play the main thread: pumping hand-offs, counting
// the process's threads, and a watchdog that turns a deadlock into a failure.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/MainThread.h"
#include "platform/PeriodicTimer.h"
#include "tests/support/RepeatUntil.h"
#include "tests/support/ThreadCount.h"

namespace testsupport {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// How early a periodic timer's expiry may come by the test's clock: winmm
// keeps its schedule in whole milliseconds of its own clock; the Linux
// service's deadlines are on the test's clock itself.
#ifdef _WIN32
inline constexpr milliseconds kTimerEarliness{2};
#else
inline constexpr milliseconds kTimerEarliness{0};
#endif

// Serves hand-offs on the calling (main) thread for the given time.
inline void PumpFor(milliseconds duration) {
    const auto end = Clock::now() + duration;
    for (auto now = Clock::now(); now < end; now = Clock::now())
        platform::WaitForHandOffs(std::chrono::duration_cast<milliseconds>(end - now) + milliseconds(1));
}

// Serves hand-offs until done() or the timeout; returns done().
inline bool PumpUntil(const std::function<bool()>& done, milliseconds timeout) {
    return RepeatUntil(done, timeout, [] { platform::WaitForHandOffs(milliseconds(2)); });
}

// Polls (without serving hand-offs) until done() or the timeout.
inline bool WaitUntil(const std::function<bool()>& done, milliseconds timeout) {
    return RepeatUntil(done, timeout, [] { std::this_thread::sleep_for(milliseconds(1)); });
}

// The count to return to later. Starts and joins one thread first, so that
// helpers a sanitizer runtime starts with the first thread are counted, and
// arms and kills one timer, so that the timer service's thread is settled:
// on Linux it stays once started; winmm's leaves after its last timer, a
// moment after the kill, so the count is taken once it holds still.
//
// On Windows GoogleTest watches every thread that touches its per-thread
// state with a thread of its own, started at the first touch: the trace
// below makes it start the main thread's watcher before the count.
inline int BaselineThreadCount() {
    { SCOPED_TRACE("thread baseline"); }
    std::thread([] {}).join();
    platform::TimeKillEvent(platform::TimeSetEvent(
        60000, 0, [](std::uint32_t, void*) {}, nullptr, platform::kTimePeriodic));
    int count = ThreadCount();
    for (int still = 0, round = 0; still < 5 && round < 200; ++round) {
        std::this_thread::sleep_for(milliseconds(10));
        const int now = ThreadCount();
        still = now == count ? still + 1 : 0;
        count = now;
    }
    EXPECT_GE(count, 1) << "the thread count does not see this thread: every count check would pass";
    return count;
}

// Threads may take a moment to leave after their last duty.
inline ::testing::AssertionResult ThreadCountReturnsTo(int expected, milliseconds timeout = milliseconds(5000)) {
    if (WaitUntil([&] { return ThreadCount() == expected; }, timeout)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << ThreadCount() << " threads, expected " << expected << ": " << ThreadNames();
}

// Aborts the process if not destroyed within the limit: a hung test then
// fails with a message instead of running into the harness's time-out.
class Watchdog {
public:
    explicit Watchdog(milliseconds limit, const char* what)
        : FThread([this, limit, what] {
              std::unique_lock<std::mutex> g(FLock);
              if (!FDone.wait_for(g, limit, [this] { return FStop; })) {
                  std::fprintf(stderr, "watchdog: %s did not finish in %lld ms\n", what,
                               static_cast<long long>(limit.count()));
                  std::abort();
              }
          }) {}
    ~Watchdog() {
        {
            std::lock_guard<std::mutex> g(FLock);
            FStop = true;
        }
        FDone.notify_all();
        FThread.join();
    }

private:
    std::mutex FLock;
    std::condition_variable FDone;
    bool FStop = false;
    std::thread FThread;
};

}  // namespace testsupport
