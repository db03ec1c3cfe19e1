// An auto-reset event: one Signal releases one Wait and resets the event.
// Signals do not count: signalling an event that is already signalled
// changes nothing. Created non-signalled; closed by destroying it. The
// backend supplies the event itself (a kernel event object on Windows).
//
// Threading: Signal and Wait may be called from any thread. Destroying the
// event while a thread waits on it is undefined.
//
// Wait blocks without a time-out and is a suspension safe point for a
// TThread (Thread.h): a suspended thread does not enter the wait, and a
// thread suspended while it waits does not return from Wait until resumed
// (the signal it consumed is not given back).
#pragma once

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

private:
    struct State;
    void WaitSignalled();  // the wait itself, without the safe points
    std::unique_ptr<State> FState;
};

}  // namespace platform
