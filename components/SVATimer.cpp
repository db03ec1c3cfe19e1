// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

#include "components/SVATimer.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>

#include "platform/Event.h"

namespace components {

// The worker: arms a periodic timer, sleeps on FEvent until woken, kills the
// timer and starts over until terminated. The timer's callback runs on the
// timer service's thread and hands each tick to the main thread.
//
// The main thread drives it only through its verbs (ArmFrom, Pause,
// SetPeriod, ShutDown), which keep the hand-shake's rules: the worker is
// suspended at most once at a time, a wake-up signals FEvent before it
// resumes the worker, and the shut-down wakes the worker wherever it waits.
//
// FTimerID is written by the worker (store after an arm, exchange before a
// kill) and by the callback (compare-and-swap to take its own timer), so each
// timer is killed exactly once and a callback only ever kills its own timer.
// FInterval and the start (the moment Enabled last became true, which the
// schedule counts from, and the number of that enabling) are written by the
// main thread and read by the worker when it arms.
//
// Each arm is made for one enabling, and its ticks carry that enabling's
// number: the main thread drops a tick of any other. The worker reads the
// start before the arm's suspension point, so a pause that lands between the
// two leaves it holding the moment of an enabling that is over; the arm it
// then makes on the next enabling delivers whatever of that old schedule is
// due, all at once, and only the number keeps those ticks from OnTimer. The
// next enabling has signalled FEvent, so the worker kills that timer at once
// and arms again with the fresh start.
class TSVATimerThread : public platform::TThread {
public:
    struct TStart {
        std::uint64_t enabling = 0;  // counts the enablings
        platform::TTimerClock::time_point origin{};
    };

    TSVATimerThread(TSVATimer* AOwner, platform::TTimerService& service) : TThread(true), FService(service) {
        FOwner = AOwner;
        FTimerID.store(0);
        FInterval.store(1000);
        SetPriority(platform::TThreadPriority::tpNormal);
        FEvent = std::make_unique<platform::AutoResetEvent>();
    }

    // A new enabling, on the main thread: its schedule counts from start.
    // The start is recorded before the worker is woken, since the worker
    // reads it as it arms. At period 0 the worker is left paused (created
    // so, or paused by the last disabling) and no timer is armed. Otherwise
    // FEvent is signalled before the worker is resumed: whichever suspension
    // point holds it, the event is set by the time it runs again, so it
    // never goes back to sleep on a timer armed for an earlier enabling; its
    // next wait returns at once, it kills that timer and arms afresh. A
    // worker that has already armed for this very enabling when it takes
    // the signal keeps its timer and waits again.
    void ArmFrom(TStart start) {
        SetStart(start);
        if (FInterval.load() == 0) return;
        FEvent->Signal();
        Resume();
    }

    // Main thread: suspends the worker at its next suspension point unless it
    // already is (enabled at period 0, it was never resumed). The worker is
    // never suspended twice: ArmFrom and ShutDown resume once, and a second
    // suspension would leave it held for good, so the shut-down would wait
    // forever. A live timer dies at its next period, in its own callback.
    void Pause() {
        if (!Suspended()) Suspend();
    }

    // The period in ms; 0 means no ticks. Period() may be read on any thread.
    // The worker reads it only as it arms, so a new value reaches a running
    // worker no sooner than its next arm: set it while paused, then ArmFrom.
    std::uint32_t Period() const { return FInterval.load(); }
    void SetPeriod(std::uint32_t ms) { FInterval.store(ms); }

    // Main thread, once, last: ends the worker for good and releases FEvent.
    // Terminated first, so that once woken it leaves its loop instead of
    // arming again; signalled, so that a wait it is in or about to enter
    // returns; resumed if paused, since waiting for a held thread never
    // returns. The wait serves the main thread's hand-offs meanwhile, so a
    // tick waiting for the main thread is let through (and dropped by the
    // owner). Never from inside the owner's OnTimer: the worker's callback is
    // waiting for it to return. Must come before delete: TThread's own
    // destructor waits only once this part of the object is gone.
    void ShutDown() {
        Terminate();
        FEvent->Signal();
        if (Suspended()) Resume();
        WaitFor();
        FEvent.reset();
    }

protected:
    void Execute() override;

private:
    static void TimerCallback(std::uint32_t timerId, void* user);

    void SetStart(TStart start) {
        std::lock_guard<std::mutex> g(FStartLock);
        FStart = start;
    }
    TStart Start() {
        std::lock_guard<std::mutex> g(FStartLock);
        return FStart;
    }

    TSVATimer* FOwner = nullptr;
    platform::TTimerService& FService;
    std::atomic<std::uint32_t> FTimerID{0};
    std::atomic<std::uint32_t> FInterval{1000};
    std::unique_ptr<platform::AutoResetEvent> FEvent;

    std::mutex FStartLock;
    TStart FStart;  // guarded by FStartLock
    // The enabling the live timer was armed for, and the ticks of it that
    // could not be handed over: written by the worker before each arm, while
    // no callback of an earlier timer can run any more, and by the callback.
    std::atomic<std::uint64_t> FArmedFor{0};
    std::atomic<std::uint32_t> FLost{0};
};

void TSVATimerThread::Execute() {
    std::uint32_t pauseMs = 1;
    do {
        const std::uint32_t interval = FInterval.load();
        // Counted from the enabling, not from now: this thread's own wake-up
        // must not shift the phase.
        const TStart start = Start();
        FArmedFor.store(start.enabling);
        FLost.store(0);
        const std::uint32_t id =
            FService.SetEventFrom(start.origin, interval, 0, &TimerCallback, this, platform::kTimePeriodic);
        FTimerID.store(id);
        if (id != 0) {
            // One timer an enabling. A wake that brings no new enabling (the
            // signal of the very enabling this timer serves, taken late) keeps
            // the live timer: arming it again from the same origin would hand
            // over a second time whatever tick the first has already delivered.
            do {
                FEvent->Wait();
            } while (!Terminated() && FTimerID.load() != 0 && Start().enabling == start.enabling &&
                     FInterval.load() == interval);
            pauseMs = 1;
        } else {
            // Refused: arm again after a pause, not at once, or a service that
            // keeps refusing would have this thread spin. A signal (enabling,
            // a new Interval, destruction) ends the pause early.
            FEvent->WaitFor(std::chrono::milliseconds(pauseMs));
            pauseMs = static_cast<std::uint32_t>(
                std::min<std::uint64_t>(std::uint64_t{pauseMs} * 2, std::max<std::uint32_t>(interval, 1)));
        }
        const std::uint32_t live = FTimerID.exchange(0);
        if (live != 0) FService.KillEvent(live);
    } while (!Terminated());
}

void TSVATimerThread::TimerCallback(std::uint32_t timerId, void* user) {
    auto* self = static_cast<TSVATimerThread*>(user);
    if (self->Suspended()) {
        // Paused: the timer dies here unless the worker already took it out,
        // in which case the worker kills it. Touch nothing of self after the
        // swap: once FTimerID is 0 the worker may end and be freed.
        platform::TTimerService& service = self->FService;
        std::uint32_t expected = timerId;
        if (self->FTimerID.compare_exchange_strong(expected, 0)) service.KillEvent(timerId);
        return;
    }
    TSVATimer* owner = self->FOwner;
    // This tick, and those whose hand-off failed before it.
    const TSVATimer::TTicks ticks{self->FArmedFor.load(), self->FLost.exchange(0) + 1};
    // Nothing may leave this thread, which is the timer service's. A hand-off
    // that fails (no memory to queue the call or to wake the main thread) has
    // delivered nothing: its ticks come with the next one.
    try {
        Synchronize([owner, &ticks] { owner->DoTimer(ticks); });
    } catch (...) {
        self->FLost.fetch_add(ticks.count);
    }
}

TSVATimer::TSVATimer(platform::TComponent* AOwner, platform::TTimerService& service) : TComponent(AOwner) {
    FTimerThread = new TSVATimerThread(this, service);
}

TSVATimer::~TSVATimer() {
    Destroying();
    FEnabled = false;
    // Serves pending hand-offs meanwhile; a waiting tick finds FEnabled false.
    FTimerThread->ShutDown();
    delete FTimerThread;
}

void TSVATimer::SetEnabled(bool value) {
    if (value == FEnabled) return;
    FEnabled = value;
    if (value) {
        FTimerThread->ArmFrom({++FEnabling, platform::TTimerClock::now()});
    } else {
        FTimerThread->Pause();
    }
}

std::uint32_t TSVATimer::Interval() const { return FTimerThread->Period(); }

void TSVATimer::SetInterval(std::uint32_t value) {
    if (value == FTimerThread->Period()) return;
    const bool wasEnabled = FEnabled;
    SetEnabled(false);  // the worker is paused from here on
    FTimerThread->SetPeriod(value);
    SetEnabled(wasEnabled);
}

platform::TThreadPriority TSVATimer::ThreadPriority() const { return FTimerThread->Priority(); }

void TSVATimer::SetThreadPriority(platform::TThreadPriority value) { FTimerThread->SetPriority(value); }

void TSVATimer::DoTimer(const TTicks& ticks) {
    for (std::uint32_t i = 0; i < ticks.count; ++i) {
        // A tick queued before a pause, an Interval of 0 or destruction is
        // dropped, and so is one of a timer armed for an earlier enabling.
        // Asked before each call: OnTimer may pause or retime the timer.
        if (!FEnabled || ticks.enabling != FEnabling || FTimerThread->Period() == 0 || !FOnTimer ||
            HasState(platform::csDestroying))
            return;
        try {
            FOnTimer(this);
        } catch (...) {
            // A failing handler must not stop the ticks.
        }
    }
}

}  // namespace components
