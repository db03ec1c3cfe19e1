// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

// Periodic high-resolution timers served by one service thread.
//
// TimeSetEvent arms a periodic timer: its callback runs on the service thread
// once per period, with the timer's identifier and the caller's user data,
// until TimeKillEvent kills it. Expiries that fall due while a callback is
// still running are delivered late and in order, one after another, never
// skipped.
// - Linux (platform/posix): deadlines are absolute on CLOCK_MONOTONIC (arm
//   time + n x period, or origin + n x period for TimeSetEventFrom), so the
//   schedule never drifts. The service thread runs
//   with the smallest timer slack the kernel allows, so a callback is not
//   batched later than its deadline. It is started by the first arm and then
//   lives as long as the process; with no live timer it sleeps without a
//   time-out, so an idle service costs no wake-ups and a start/pause cycle
//   creates no thread.
// - Windows (platform/win32): the multimedia timer service (winmm), with the
//   finest resolution (timeBeginPeriod(1)) held while any timer lives. Its
//   schedule is kept in whole milliseconds, so a callback may come up to a
//   millisecond before the exact period has passed. Its thread comes and goes
//   with the timers.
//
// Identifiers are non-zero and are not handed out again while they could
// still be named by a kill (Linux: a counter that skips zero and live
// identifiers when it wraps; winmm counts upwards). Killing an identifier
// that is not live is refused.
//
// Threading: TimeSetEvent and TimeKillEvent may be called from any thread,
// including from inside a callback. Callbacks of all timers are serialised.
// TimeKillEvent from the timer's own callback returns at once and no further
// callback of it starts. From any other thread it returns only when no
// callback of that timer is running or still to come, so the user data may
// be freed after it returns. TimeSetEvent is a suspension safe point for a
// TThread (Thread.h).
//
// Hazards:
// - A kill from a thread that the timer's running callback waits for (for
//   example the main thread, while the callback waits in a hand-off)
//   deadlocks. Kill such timers from the callback or from another thread.
//   On Windows (TIME_KILL_SYNCHRONOUS) a kill from another thread waits for
//   whichever callback is running, of any timer: the same holds for every
//   running callback.
// - A callback that never returns stops every timer. An exception that
//   escapes a callback stops nothing: it is dropped on the service thread.
#pragma once

#include <chrono>
#include <cstdint>

namespace platform {

// The clock the schedules count on (CLOCK_MONOTONIC on Linux).
using TTimerClock = std::chrono::steady_clock;

using TTimerCallback = void (*)(std::uint32_t timerId, void* user);

constexpr unsigned kTimePeriodic = 1;

// Returns the new timer's identifier, or 0 if refused (delay 0, a kind other
// than kTimePeriodic, no callback, or no service thread could be started).
// resolution 0 asks for the finest the service offers; every value is served
// at the finest.
std::uint32_t TimeSetEvent(std::uint32_t delayMs, std::uint32_t resolutionMs, TTimerCallback callback, void* user,
                           unsigned kind);

// As TimeSetEvent, but the schedule counts from `origin` rather than from the
// call: callbacks fall due at origin + n x delay (n = 1, 2, ...), and those
// already due when it is armed come at once, one after another. A caller
// that arms on another thread than the one that decided to start passes the
// moment of that decision, so that the wake-up of the arming thread does not
// shift the phase. On Windows winmm counts from the arm; origin is not used.
std::uint32_t TimeSetEventFrom(TTimerClock::time_point origin, std::uint32_t delayMs, std::uint32_t resolutionMs,
                               TTimerCallback callback, void* user, unsigned kind);

// Returns 0 when the timer was live and is now killed, non-zero otherwise.
unsigned TimeKillEvent(std::uint32_t timerId);

// The service as an object a component is handed, so that a test can put a
// service of its own in its place (one that refuses arms, say). It must
// outlive every component given it. SystemTimerService() is the one above.
class TTimerService {
public:
    virtual ~TTimerService() = default;
    virtual std::uint32_t SetEvent(std::uint32_t delayMs, std::uint32_t resolutionMs, TTimerCallback callback,
                                   void* user, unsigned kind) = 0;
    // TimeSetEventFrom; a service that keeps no schedule of its own may
    // leave it to SetEvent, which counts from the call.
    virtual std::uint32_t SetEventFrom(TTimerClock::time_point /*origin*/, std::uint32_t delayMs,
                                       std::uint32_t resolutionMs, TTimerCallback callback, void* user, unsigned kind) {
        return SetEvent(delayMs, resolutionMs, callback, user, kind);
    }
    virtual unsigned KillEvent(std::uint32_t timerId) = 0;
};

inline TTimerService& SystemTimerService() {
    struct System final : TTimerService {
        std::uint32_t SetEvent(std::uint32_t delayMs, std::uint32_t resolutionMs, TTimerCallback callback, void* user,
                               unsigned kind) override {
            return TimeSetEvent(delayMs, resolutionMs, callback, user, kind);
        }
        std::uint32_t SetEventFrom(TTimerClock::time_point origin, std::uint32_t delayMs, std::uint32_t resolutionMs,
                                   TTimerCallback callback, void* user, unsigned kind) override {
            return TimeSetEventFrom(origin, delayMs, resolutionMs, callback, user, kind);
        }
        unsigned KillEvent(std::uint32_t timerId) override { return TimeKillEvent(timerId); }
    };
    static System service;
    return service;
}

// Running totals since the process started, for tests and diagnostics.
struct TPeriodicTimerCounters {
    std::uint64_t arms = 0;          // timers armed
    std::uint64_t refusedArms = 0;   // TimeSetEvent calls that returned 0
    std::uint64_t kills = 0;         // live timers killed
    std::uint64_t refusedKills = 0;  // kills refused: not live, or the system kept it
    std::uint64_t foreignKills = 0;  // kills from a callback of another timer
    std::uint64_t callbacks = 0;     // callbacks run
    std::uint32_t live = 0;          // timers armed and not yet killed
};
TPeriodicTimerCounters PeriodicTimerCounters();

}  // namespace platform
