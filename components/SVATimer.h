// TSVATimer: calls OnTimer on the main thread once per Interval milliseconds
// while Enabled. The period comes from a periodic timer service driven by a
// worker thread of the component's own, not from the window message queue.
//
// Threading: every property, construction and destruction belong to the main
// thread. OnTimer always runs on the main thread. Ticks are serialised: the
// timer service's thread blocks until the main thread has handled a tick, so
// at most one tick is in flight. No OnTimer call happens after Enabled has
// been set false or after destruction has begun, even for a tick that was
// already waiting for the main thread.
#pragma once

#include <cstdint>

#include "platform/Component.h"
#include "platform/Notify.h"
#include "platform/Thread.h"

namespace components {

class TSVATimerThread;

class TSVATimer : public platform::TComponent {
public:
    explicit TSVATimer(platform::TComponent* AOwner);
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
    void DoTimer();

    platform::TNotifyEvent FOnTimer;
    TSVATimerThread* FTimerThread = nullptr;
    bool FEnabled = false;
};

}  // namespace components
