// A thread object in the classic create-suspended / suspend / resume mould.
//
// Threading: Suspend, Resume, Terminate, SetPriority, WaitFor and the
// destructor are called by the thread that owns the object (the main thread
// in this program). Suspended() and Terminated() may be read from any thread.
// Execute runs on the new thread.
//
// Suspension: POSIX has no safe way to stop a thread from outside, so a
// suspend takes effect at the thread's safe points: every blocking wait of
// this platform layer (AutoResetEvent::Wait) and every arm of a periodic
// timer. A suspended thread that reaches one blocks there until its suspend
// count is back to zero. Suspended() reads true from the moment Suspend()
// is called.
//
// Synchronize blocks the calling thread until the main thread has run the
// call. Called on the main thread it runs the call at once.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>

namespace platform {

enum class TThreadPriority { tpIdle, tpLowest, tpLower, tpNormal, tpHigher, tpHighest, tpTimeCritical };

// Errors of the thread class: "Thread creation error: %s" and "Thread Error: %s (%d)".
class EThread : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TThread {
public:
    explicit TThread(bool CreateSuspended);
    virtual ~TThread();

    TThread(const TThread&) = delete;
    TThread& operator=(const TThread&) = delete;

    void Suspend();
    void Resume();
    void Terminate();
    // Waits for Execute to return. On the main thread it keeps running
    // pending hand-offs while it waits. Returns the thread's return value.
    int WaitFor();

    bool Suspended() const;
    bool Terminated() const;
    bool Finished() const;

    TThreadPriority Priority() const;
    void SetPriority(TThreadPriority value);

    static void Synchronize(const std::function<void()>& method);

protected:
    virtual void Execute() = 0;

private:
    struct Impl;
    Impl* FImpl;
    friend struct Impl;
};

}  // namespace platform
