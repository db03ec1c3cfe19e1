// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

// An auto-reset event: one Signal releases one Wait and resets the event.
// Signals do not count: signalling an event that is already signalled
// changes nothing. Created non-signalled; closed by destroying it. The
// backend supplies the event itself (a kernel event object on Windows).
//
// Threading: Signal and Wait may be called from any thread. Destroying the
// event while a thread waits on it, or before a Signal call has returned,
// is undefined: a waiter woken by Signal must not close the event that
// Signal is still inside.
//
// Wait blocks without a time-out; WaitFor gives up after a time-out and says
// whether it took a signal. Both are suspension safe points for a TThread
// (Thread.h): a suspended thread does not enter the wait, and a thread
// suspended while it waits does not return until resumed (the signal it
// consumed is not given back).
#pragma once

#include <chrono>
#include <memory>

namespace platform {

class AutoResetEvent {
public:
    // Throws std::system_error when the system has no event to give.
    AutoResetEvent();
    ~AutoResetEvent();
    AutoResetEvent(const AutoResetEvent&) = delete;
    AutoResetEvent& operator=(const AutoResetEvent&) = delete;

    void Signal();
    void Wait();
    bool WaitFor(std::chrono::milliseconds timeout);

private:
    struct State;
    static constexpr std::chrono::milliseconds kForever = std::chrono::milliseconds::max();
    // The wait itself, without the safe points: true when it took a signal,
    // false when `timeout` (kForever: none) ran out first.
    bool WaitSignalled(std::chrono::milliseconds timeout);
    std::unique_ptr<State> FState;
};

}  // namespace platform
