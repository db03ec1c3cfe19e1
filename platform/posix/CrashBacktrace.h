// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

// Backtraces of fatal signals, for runs that must leave a trace of a crash
// without depending on how the system collects core dumps (the end-to-end
// tests set COUNTDOWN_CRASH_BACKTRACE=1).
//
// Threading: call once, on the main thread, before other threads start.
#pragma once

namespace platform::posix {

// When the environment variable COUNTDOWN_CRASH_BACKTRACE is set and not
// empty: on SIGSEGV, SIGBUS, SIGILL, SIGFPE or SIGABRT the process writes
// "countdown: fatal signal N (NAME)" and the backtrace of the thread that
// took the signal to stderr, one frame a line as glibc's
// backtrace_symbols_fd writes them ("MODULE(+OFFSET)[ADDRESS]"), and then
// ends by that same signal with its default action (a core dump wherever
// the system keeps them). A signal that already has a handler (a
// sanitizer's, whose report says more) keeps it. Otherwise nothing changes.
void InstallCrashBacktraceFromEnvironment();

}  // namespace platform::posix
