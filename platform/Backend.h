// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

// What each backend (platform/posix/, platform/win32/) supplies to the
// portable code of this layer, besides implementing the contract headers
// PeriodicTimer.h and ModulePath.h in full, the event of Event.h and the
// file access of ProfileReader.h (ReadProfileString, FlushProfileCache). Not for use outside platform/.
//
// Threading: every function here may be called from any thread.
#pragma once

#include <cstdint>
#include <string>

#include "platform/ThreadPriority.h"

namespace platform::backend {

// ---- Threads (Thread.cpp) ------------------------------------------------

// The system's identifier of the calling thread, by which the functions
// below name it from any other thread; never 0.
using NativeThreadId = std::int64_t;
NativeThreadId CurrentThreadId();

// Reads the priority of a live thread into `out`; a system level between
// the named ones reads as tpNormal. Returns 0, or the system's error code.
int GetThreadPriority(NativeThreadId thread, TThreadPriority& out);

// Gives a live thread the system level of `value`. Returns 0, or the
// system's error code. On Linux a raise refused for lack of privilege (nice
// levels below 0 need it) is no error: the thread keeps its level and 0 is
// returned. On Windows, where any user may set every level of its own
// threads, every refusal is an error.
int SetThreadPriority(NativeThreadId thread, TThreadPriority value);

// ---- Starting threads (Thread.cpp) ----------------------------------------

// A thread of the system's own that runs entry(arg) and ends when it returns.
using ThreadEntry = void (*)(void* arg);
// What names a started thread until it is joined: a pthread_t on Linux, a
// thread handle on Windows.
using NativeThreadHandle = std::uintptr_t;

// Starts a thread. Returns 0 with `thread` set, or the system's error code
// with nothing started: pthread_create's on Linux, GetLastError() after
// CreateThread on Windows.
int StartThread(ThreadEntry entry, void* arg, NativeThreadHandle& thread);

// Waits until a started thread has ended and lets go of it; once per thread.
void JoinThread(NativeThreadHandle thread);

// ---- Errors (Thread.cpp) ---------------------------------------------------

// The system's text for one of its error codes (errno values on Linux,
// GetLastError() values on Windows).
std::string ErrorText(int code);

// The system's codes for the thread class's own refusals.
extern const int kErrorSuspendCountExceeded;
extern const int kErrorWaitForItself;
extern const int kErrorThreadGone;

}  // namespace platform::backend
