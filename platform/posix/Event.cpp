// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

// Events on Linux: a flag under a mutex and a condition variable.
#include <condition_variable>
#include <mutex>

#include "platform/Event.h"

namespace platform {

struct AutoResetEvent::State {
    std::mutex lock;
    std::condition_variable signalled;
    bool set = false;
};

AutoResetEvent::AutoResetEvent() : FState(std::make_unique<State>()) {}
AutoResetEvent::~AutoResetEvent() = default;

void AutoResetEvent::Signal() {
    {
        std::lock_guard<std::mutex> g(FState->lock);
        if (FState->set) return;
        FState->set = true;
    }
    // After the unlock: a waiter woken while the lock is still held would
    // only block on it again, one more wake-up for nothing. Hence the event
    // must outlive every Signal call (Event.h).
    FState->signalled.notify_one();
}

bool AutoResetEvent::WaitSignalled(std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> g(FState->lock);
    const auto set = [&] { return FState->set; };
    if (timeout == kForever) {
        FState->signalled.wait(g, set);
    } else if (!FState->signalled.wait_for(g, timeout, set)) {
        return false;
    }
    FState->set = false;
    return true;
}

}  // namespace platform
