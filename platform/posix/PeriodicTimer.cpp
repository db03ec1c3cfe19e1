// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

#include "platform/PeriodicTimer.h"

#include <sys/prctl.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include "platform/ThreadInternal.h"
#include "platform/TimerBook.h"

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;  // CLOCK_MONOTONIC

struct Timer {
    Clock::time_point deadline;
    Clock::duration period;
    TTimerCallback callback;
    void* user;
};

// Lives for the whole process, like its detached service thread, which may
// still be asleep in it while static destructors run: never destroyed.
struct Service : detail::TimerBook<Timer> {
    std::condition_variable wake;  // the service thread waits here
    std::condition_variable idle;  // killers wait here for a running callback
    std::uint32_t running = 0;     // timer whose callback runs now, 0 if none
    std::uint32_t lastId = 0;
    bool serviceStarted = false;
    std::thread::id serviceId{};
};

Service& TheService() {
    static Service* service = new Service;
    return *service;
}

std::map<std::uint32_t, Timer>::iterator Earliest(Service& s) {
    auto best = s.timers.begin();
    for (auto it = s.timers.begin(); it != s.timers.end(); ++it)
        if (it->second.deadline < best->second.deadline) best = it;
    return best;
}

void RunDue(Service& s, std::unique_lock<std::mutex>& g, std::uint32_t id, const Timer& t) {
    s.running = id;
    ++s.counters.callbacks;
    g.unlock();
    try {
        t.callback(id, t.user);
    } catch (...) {
        // Nothing may end this thread, which serves every timer.
    }
    g.lock();
    s.running = 0;
    auto again = s.timers.find(id);
    if (again != s.timers.end()) again->second.deadline += again->second.period;
    s.idle.notify_all();
}

void ServiceMain() {
    // Timer slack lets the kernel fire a wait late to batch wake-ups; 1 ns
    // is the smallest value (0 would restore the default of 50 us).
    ::prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    Service& s = TheService();
    std::unique_lock<std::mutex> g(s.lock);
    s.serviceId = std::this_thread::get_id();
    for (;;) {
        if (s.timers.empty()) {
            s.wake.wait(g);
            continue;
        }
        auto it = Earliest(s);
        // A copy: the timer may be killed, and its entry freed, while we wait.
        const Clock::time_point deadline = it->second.deadline;
        if (Clock::now() < deadline) {
            s.wake.wait_until(g, deadline);
            continue;
        }
        const Timer due = it->second;
        RunDue(s, g, it->first, due);
    }
}

std::uint32_t NextId(Service& s) {
    do {
        ++s.lastId;
    } while (s.lastId == 0 || s.timers.count(s.lastId) != 0);
    return s.lastId;
}

bool EnsureServiceThread(Service& s) {
    if (s.serviceStarted) return true;
    try {
        std::thread(ServiceMain).detach();
    } catch (const std::system_error&) {
        return false;
    }
    s.serviceStarted = true;
    return true;
}

// Arms a timer whose first deadline is one period after `origin`, or after
// now, read under the service's lock, when there is none.
std::uint32_t Arm(std::uint32_t delayMs, TTimerCallback callback, void* user, unsigned kind,
                  std::optional<Clock::time_point> origin) {
    detail::SuspensionPoint();
    Service& s = TheService();
    std::uint32_t id = 0;
    {
        std::lock_guard<std::mutex> g(s.lock);
        if (delayMs == 0 || kind != kTimePeriodic || callback == nullptr || !EnsureServiceThread(s)) {
            ++s.counters.refusedArms;
            return 0;
        }
        id = NextId(s);
        const Clock::duration period = std::chrono::milliseconds(delayMs);
        s.timers.emplace(id, Timer{origin.value_or(Clock::now()) + period, period, callback, user});
        ++s.counters.arms;
    }
    // Outside the lock, which the woken service thread takes at once. The
    // service is never destroyed, so notifying after the unlock is safe.
    s.wake.notify_all();
    return id;
}

}  // namespace

std::uint32_t TimeSetEvent(std::uint32_t delayMs, std::uint32_t /*resolutionMs*/, TTimerCallback callback, void* user,
                           unsigned kind) {
    return Arm(delayMs, callback, user, kind, std::nullopt);
}

std::uint32_t TimeSetEventFrom(TTimerClock::time_point origin, std::uint32_t delayMs, std::uint32_t /*resolutionMs*/,
                               TTimerCallback callback, void* user, unsigned kind) {
    return Arm(delayMs, callback, user, kind, origin);
}

unsigned TimeKillEvent(std::uint32_t timerId) {
    Service& s = TheService();
    std::unique_lock<std::mutex> g(s.lock);
    auto it = s.timers.find(timerId);
    if (it == s.timers.end()) {
        ++s.counters.refusedKills;
        return 1;
    }
    s.timers.erase(it);
    ++s.counters.kills;
    s.wake.notify_all();
    if (std::this_thread::get_id() == s.serviceId) {
        // Inside a callback: its own timer's callback is this one, so there
        // is nothing to wait for; any other timer's callback cannot be running.
        if (s.running != timerId) ++s.counters.foreignKills;
        return 0;
    }
    s.idle.wait(g, [&] { return s.running != timerId; });
    return 0;
}

TPeriodicTimerCounters PeriodicTimerCounters() { return TheService().Snapshot(); }

}  // namespace platform
