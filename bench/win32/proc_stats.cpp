// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

// Windows: proc_stats.h from GetProcessTimes. Windows keeps no count of a
// thread's context switches (CountsWakeups() is false), so no thread is
// sampled; bench/win32.sh counts the wake-ups from Linux instead.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include "bench/proc_stats.h"

namespace bench {
namespace {

std::int64_t Ns100(const FILETIME& t) {
    return ((static_cast<std::int64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime) * 100;
}

}  // namespace

// None: without counts of wake-ups the report has no use for them, and a
// Toolhelp snapshot of the threads (CreateToolhelp32Snapshot, OpenThread,
// GetThreadTimes) costs the main thread milliseconds under Wine, at every
// phase's edges, which would delay the ticks due then.
std::vector<ThreadSample> SampleThreads() { return {}; }

std::int64_t ProcessCpuNs() {
    FILETIME created, exited, kernel, user;
    if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user)) return 0;
    return Ns100(kernel) + Ns100(user);
}

pid_t CurrentTid() { return static_cast<pid_t>(GetCurrentThreadId()); }

bool CountsWakeups() { return false; }

}  // namespace bench
