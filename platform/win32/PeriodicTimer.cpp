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
// that first callback finds the timer. It waits by yielding, not with
// std::atomic::wait: GCC 12's libstdc++ for mingw has no futex and its
// fallback can miss the notification, which froze the winmm thread (and with
// it every kill) in a stress run.
//
// Lock order: our lock is never held across a call into winmm, and the
// trampoline takes it only for bookkeeping, so it never waits on winmm's own
// locks while holding ours.
#include "platform/PeriodicTimer.h"

#include <windows.h>
#include <mmsystem.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "platform/ThreadInternal.h"
#include "platform/TimerBook.h"

namespace platform {
namespace {

struct Timer {
    TTimerCallback callback;
    void* user;
    std::atomic<bool> recorded{false};    // the arm is in the service's map
    bool killedByOwnCallback = false;     // written and read on the callback thread only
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
    while (!timer->recorded.load()) std::this_thread::yield();
    {
        Service& s = TheService();
        std::lock_guard<std::mutex> g(s.lock);
        ++s.counters.callbacks;
    }
    Timer* const outer = tlsRunning;
    tlsRunning = timer;
    timer->callback(id, timer->user);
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
    auto* timer = new Timer{callback, user};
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
    timer->recorded.store(true);
    return id;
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
        s.timers.erase(it);
        ++s.counters.kills;
        if (tlsRunning && tlsRunning != timer) ++s.counters.foreignKills;
    }
    const MMRESULT result = ::timeKillEvent(timerId);
    ::timeEndPeriod(1);
    // Should winmm refuse a timer it gave us, it may still call it: keep it.
    if (result != TIMERR_NOERROR) return result;
    if (tlsRunning == timer)
        timer->killedByOwnCallback = true;
    else
        delete timer;  // TIME_KILL_SYNCHRONOUS: no callback of it runs or is to come
    return result;
}

TPeriodicTimerCounters PeriodicTimerCounters() { return TheService().Snapshot(); }

}  // namespace platform
