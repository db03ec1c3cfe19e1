// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

// A thread object in the classic create-suspended / suspend / resume mould.
//
// Threading: Suspend, Resume, Terminate, SetPriority, WaitFor and the
// destructor are called by the thread that owns the object (the main thread
// in this program). Suspended(), Terminated() and Finished() may be read from
// any thread. Execute runs on the new thread.
//
// Suspension: a suspend takes effect at the thread's safe points: every
// blocking wait of this platform layer (AutoResetEvent::Wait, before and
// after the wait) and every arm of a periodic timer (TimeSetEvent). A
// suspended thread that reaches one blocks there until its suspend count is
// back to zero; a thread that is already blocked in a wait stays there.
// Suspended() reads true from the moment Suspend() is called. Suspend counts
// up to 127; one more is refused ("Thread Error: <text> (<code>)", the
// system's code for it: EAGAIN on Linux, ERROR_SIGNAL_REFUSED on Windows) and
// leaves the flag as it was. A Resume that brings the count to zero clears
// the flag; a Resume of a thread that is not suspended changes nothing.
// POSIX has no safe way to stop a thread from outside. Windows has one,
// SuspendThread, but it stops a thread wherever it is: inside timeSetEvent or
// timeKillEvent it would hold winmm's own lock, and the timer service's
// thread would then deadlock on its next kill (also inside the C runtime's
// heap lock, which every other thread needs). So both systems use the safe
// points.
//
// Start: a thread terminated before it first runs ends without calling
// Execute. An exception that escapes Execute ends the thread quietly.
//
// Priority: on Linux the seven values map to per-thread nice levels
// 19, 10, 5, 0, -5, -10, -20. A change an ordinary user may not make (any
// step towards a lower nice value than the thread has) is silently skipped;
// Priority() reports the level the thread really has, and a nice value not in
// the table reads as tpNormal. On Windows they are the system's own levels
// -15, -2, -1, 0, 1, 2, 15 (idle to time-critical), all open to any user; a
// level not in the table (possible in the real-time class) reads as tpNormal.
//
// Errors carry the system's text and code: errno values on Linux,
// GetLastError() values with the system's message on Windows. A thread the
// system will not start (pthread_create on Linux, CreateThread on Windows)
// makes the constructor throw "Thread creation error: <text>", the system's
// text for the code of its refusal.
//
// Synchronize blocks the calling thread until the main thread has run the
// call (see MainThread.h); an exception the call raises is rethrown in the
// caller, and so is a failure to hand the call over (no memory to queue it
// or to wake the main thread), in which case the call never runs. Called on the main thread it runs the call at once.
//
// Hazards:
// - A thread created running (CreateSuspended false) may enter Execute before
//   a derived constructor has finished. Create suspended and Resume once the
//   object is complete.
// - WaitFor on a thread that stays suspended never returns.
// - The destructor of a thread that has not finished terminates it, lifts any
//   suspension and waits, but by then the derived part is already gone: a
//   derived class must WaitFor its thread before its own destructor ends.
// - Synchronize from a thread the main thread is waiting for by other means
//   than WaitFor deadlocks.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>

#include "platform/ThreadPriority.h"

namespace platform {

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
    // The value WaitFor returns; set from Execute.
    void SetReturnValue(int value);

private:
    struct Impl;
    Impl* FImpl;
    friend struct Impl;
};

}  // namespace platform
