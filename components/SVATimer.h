// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

// TSVATimer: calls OnTimer on the main thread once per Interval milliseconds
// while Enabled. The period comes from a periodic timer service driven by a
// worker thread of the component's own, not from the window message queue.
//
// Threading: every property, construction and destruction belong to the main
// thread. OnTimer always runs on the main thread, with the component as
// Sender. Ticks are serialised: the timer service's thread blocks until the
// main thread has handled a tick, so at most one tick is in flight, and a
// tick waits while the main thread is busy. No OnTimer call happens after
// Enabled has been set false or after destruction has begun, even for a tick
// that was already waiting for the main thread. An exception thrown by
// OnTimer is swallowed; the following ticks come as usual. A tick the timer
// service's thread cannot hand to the main thread (no memory left to queue
// or post it) comes late: the next hand-off that succeeds brings it along,
// and OnTimer is called once for each, one after another.
//
// Timing: the first tick comes one full Interval after Enabled becomes true;
// the phase of a previous run is never carried over. The schedule counts
// from that moment, however late the worker then arms its timer
// (TTimerService::SetEventFrom); a service without an origin of its own
// counts from the arm. A timer the worker armed for an earlier enabling (a
// pause and a new start can both come while it is on its way to the arm)
// delivers nothing: its ticks are dropped, however many are due. Setting Interval to a
// new value restarts the phase; setting the value it already has changes
// nothing.
//
// Usage, on the main thread:
//
//   auto* timer = new components::TSVATimer(form);  // the owner deletes it
//   timer->SetInterval(1000);
//   timer->SetOnTimer([](platform::TComponent* Sender) {
//       // main thread: one second has passed
//   });
//   timer->SetEnabled(true);   // the first tick one full second from now
//   ...
//   timer->SetEnabled(false);  // no tick from here on, not even one queued
//   delete timer;              // also fine while enabled; waits for its worker
//
// The main thread must run its hand-offs meanwhile (platform/MainThread.h).
//
// Interval 0 means "no ticks": the component keeps the Enabled value it is
// given, but the worker stays paused and any live timer dies at its next
// period. Setting a positive Interval while Enabled starts ticks again, the
// first one a full Interval later. The worker is never suspended twice, so
// destruction always ends it.
//
// A refused arm of the periodic timer is tried again after a pause that
// starts at 1 ms and doubles up to Interval; enabling, a new Interval or
// destruction cuts the pause short.
//
// Hazards:
// - The main thread must keep serving hand-offs (its message loop, or
//   platform::WaitForHandOffs) while the component is enabled; a tick waiting
//   for it holds up the timer service for every other timer too.
// - Never destroy the component from inside its own OnTimer: destruction
//   waits for the worker, the worker waits for the tick's callback, and the
//   callback waits for OnTimer to return. Destroying another TSVATimer there
//   is fine.
#pragma once

#include <cstdint>

#include "platform/Component.h"
#include "platform/Notify.h"
#include "platform/PeriodicTimer.h"
#include "platform/Thread.h"

namespace components {

class TSVATimerThread;

class TSVATimer : public platform::TComponent {
public:
    // service: where the worker arms its periodic timers; it must outlive
    // the component.
    explicit TSVATimer(platform::TComponent* AOwner, platform::TTimerService& service = platform::SystemTimerService());
    ~TSVATimer() override;

    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool value);

    std::uint32_t Interval() const;
    void SetInterval(std::uint32_t value);

    const platform::TNotifyEvent& OnTimer() const { return FOnTimer; }
    void SetOnTimer(platform::TNotifyEvent handler) { FOnTimer = std::move(handler); }

    platform::TThreadPriority ThreadPriority() const;
    void SetThreadPriority(platform::TThreadPriority value);

private:
    friend class TSVATimerThread;
    // Ticks handed to the main thread at once: the enabling they belong to,
    // and how many (more than one when earlier hand-offs failed).
    struct TTicks {
        std::uint64_t enabling;
        std::uint32_t count;
    };
    void DoTimer(const TTicks& ticks);

    platform::TNotifyEvent FOnTimer;
    TSVATimerThread* FTimerThread = nullptr;
    bool FEnabled = false;
    std::uint64_t FEnabling = 0;  // the enablings so far; the last one is current
};

}  // namespace components
