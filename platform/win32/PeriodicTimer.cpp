// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

// The periodic timer on the Windows multimedia timer service (winmm).
//
// Each timer is armed with timeSetEvent(TIME_PERIODIC | TIME_KILL_SYNCHRONOUS)
// through a trampoline that counts the callback and knows which timer runs on
// its thread; TIME_KILL_SYNCHRONOUS makes a kill from another thread wait for
// a running callback. The finest timer resolution (timeBeginPeriod(1)) is
// held once per live timer and given back when it is killed.
//
// A callback can fire before timeSetEvent has returned the identifier to us.
// Its trampoline then waits until the arm is recorded, so that a kill from
// that first callback finds the timer. It waits on a kernel event that the
// arming thread sets, never by spinning: winmm's thread runs at
// time-critical priority, and on one CPU a spinning yield never hands over
// to the lower-priority thread that is to record the arm, which stalls every
// timer of the process. (Nor with std::atomic::wait: GCC 12's libstdc++ for
// mingw has no futex and its fallback can miss the notification.)
//
// A kill that winmm refuses changes nothing of ours: the timer keeps its
// record and its hold on the timer resolution, since winmm may still call
// it.
//
// Lock order: our lock is never held across a call into winmm, and the
// trampoline takes it only for bookkeeping, so it never waits on winmm's own
// locks while holding ours.
#include "platform/PeriodicTimer.h"

#include <windows.h>
#include <mmsystem.h>

#include <mutex>

#include "platform/ThreadInternal.h"
#include "platform/TimerBook.h"
#include "platform/win32/SystemCalls.h"

namespace platform {
namespace {

struct Timer {
    Timer(TTimerCallback c, void* u) : callback(c), user(u), recorded(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
    ~Timer() {
        if (recorded) ::CloseHandle(recorded);
    }
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    TTimerCallback callback;
    void* user;
    HANDLE recorded;                   // set once the arm is in the service's map
    bool killedByOwnCallback = false;  // written and read on the callback thread only
};

// Never destroyed: winmm's thread may still run a trampoline while static
// destructors run.
struct Service : detail::TimerBook<Timer*> {};

Service& TheService() {
    static Service* service = new Service;
    return *service;
}

// The timer whose callback runs on this thread, if any.
thread_local Timer* tlsRunning = nullptr;

void CALLBACK Trampoline(UINT id, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
    auto* timer = reinterpret_cast<Timer*>(user);
    ::WaitForSingleObject(timer->recorded, INFINITE);
    {
        Service& s = TheService();
        std::lock_guard<std::mutex> g(s.lock);
        ++s.counters.callbacks;
    }
    Timer* const outer = tlsRunning;
    tlsRunning = timer;
    try {
        timer->callback(id, timer->user);
    } catch (...) {
        // Nothing may leave winmm's thread, which serves every timer.
    }
    tlsRunning = outer;
    // Killed from inside: winmm calls it no more, and nobody else frees it.
    if (timer->killedByOwnCallback) delete timer;
}

}  // namespace

std::uint32_t TimeSetEvent(std::uint32_t delayMs, std::uint32_t resolutionMs, TTimerCallback callback, void* user,
                           unsigned kind) {
    detail::SuspensionPoint();
    Service& s = TheService();
    if (delayMs == 0 || kind != kTimePeriodic || callback == nullptr) {
        std::lock_guard<std::mutex> g(s.lock);
        ++s.counters.refusedArms;
        return 0;
    }
    auto* timer = new Timer(callback, user);
    if (!timer->recorded) {
        delete timer;
        std::lock_guard<std::mutex> g(s.lock);
        ++s.counters.refusedArms;
        return 0;
    }
    ::timeBeginPeriod(1);
    const UINT id = ::timeSetEvent(delayMs, resolutionMs, Trampoline, reinterpret_cast<DWORD_PTR>(timer),
                                   TIME_PERIODIC | TIME_KILL_SYNCHRONOUS | TIME_CALLBACK_FUNCTION);
    {
        std::lock_guard<std::mutex> g(s.lock);
        if (id == 0) {
            ++s.counters.refusedArms;
        } else {
            s.timers.emplace(id, timer);
            ++s.counters.arms;
        }
    }
    if (id == 0) {
        ::timeEndPeriod(1);
        delete timer;
        return 0;
    }
    ::SetEvent(timer->recorded);
    return id;
}

// winmm has no origin to give: its schedule counts from the arm.
std::uint32_t TimeSetEventFrom(TTimerClock::time_point /*origin*/, std::uint32_t delayMs, std::uint32_t resolutionMs,
                               TTimerCallback callback, void* user, unsigned kind) {
    return TimeSetEvent(delayMs, resolutionMs, callback, user, kind);
}

unsigned TimeKillEvent(std::uint32_t timerId) {
    Service& s = TheService();
    Timer* timer = nullptr;
    {
        std::lock_guard<std::mutex> g(s.lock);
        auto it = s.timers.find(timerId);
        if (it == s.timers.end()) {
            ++s.counters.refusedKills;
            return MMSYSERR_INVALPARAM;
        }
        timer = it->second;
    }
    const MMRESULT result = win32::SystemCalls::Get().timeKillEvent(timerId);
    {
        std::lock_guard<std::mutex> g(s.lock);
        auto it = s.timers.find(timerId);
        // Refused, or killed by another thread meanwhile: nothing of ours changes.
        if (result != TIMERR_NOERROR || it == s.timers.end() || it->second != timer) {
            ++s.counters.refusedKills;
            return result != TIMERR_NOERROR ? result : MMSYSERR_INVALPARAM;
        }
        s.timers.erase(it);
        ++s.counters.kills;
        if (tlsRunning && tlsRunning != timer) ++s.counters.foreignKills;
    }
    ::timeEndPeriod(1);
    if (tlsRunning == timer)
        timer->killedByOwnCallback = true;
    else
        delete timer;  // TIME_KILL_SYNCHRONOUS: no callback of it runs or is to come
    return result;
}

TPeriodicTimerCounters PeriodicTimerCounters() { return TheService().Snapshot(); }

}  // namespace platform
