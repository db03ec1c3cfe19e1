// An auto-reset event: one Signal releases one Wait and resets the event.
// Signals do not count: signalling an event that is already signalled
// changes nothing. Created non-signalled; closed by destroying it.
//
// Threading: Signal and Wait may be called from any thread. Destroying the
// event while a thread waits on it is undefined.
//
// Wait blocks without a time-out; WaitFor gives up after a time-out and says
// whether it took a signal. Both are suspension safe points for a TThread
// (Thread.h): a suspended thread does not enter the wait, and a thread
// suspended while it waits does not return until resumed (the signal it
// consumed is not given back).
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace platform {

class AutoResetEvent {
public:
    AutoResetEvent() = default;
    AutoResetEvent(const AutoResetEvent&) = delete;
    AutoResetEvent& operator=(const AutoResetEvent&) = delete;

    void Signal();
    void Wait();
    bool WaitFor(std::chrono::milliseconds timeout);

private:
    std::mutex FLock;
    std::condition_variable FSignalled;
    bool FState = false;
};

}  // namespace platform
