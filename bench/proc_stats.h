// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

// Per-thread counters of this process: Linux reads /proc/self/task
// (proc_stats.cpp), Windows a Toolhelp snapshot (win32/proc_stats.cpp).
//
// Threading: any thread may call these; each call reads the kernel's current
// figures and shares nothing. Threads that start or end between two samples
// show up in only one of them; Diff() counts a thread that is new in the
// later sample from zero and drops one that has gone.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace bench {

struct ThreadSample {
    pid_t tid = 0;
    std::string name;              // the kernel's thread name (comm)
    std::int64_t runNs = 0;        // time on a CPU, from schedstat
    std::int64_t voluntary = 0;    // voluntary context switches: wake-ups after a block
    std::int64_t involuntary = 0;  // preemptions
    int nice = 0;
};

std::vector<ThreadSample> SampleThreads();

// What each thread of `later` did since `earlier`.
inline std::vector<ThreadSample> Diff(const std::vector<ThreadSample>& earlier,
                                      const std::vector<ThreadSample>& later) {
    std::vector<ThreadSample> out;
    for (ThreadSample now : later) {
        for (const ThreadSample& then : earlier) {
            if (then.tid != now.tid) continue;
            now.runNs -= then.runNs;
            now.voluntary -= then.voluntary;
            now.involuntary -= then.involuntary;
        }
        out.push_back(now);
    }
    return out;
}

// CPU time of the whole process (all threads, also those that have ended).
std::int64_t ProcessCpuNs();

pid_t CurrentTid();

// Whether ThreadSample's voluntary and involuntary counts are the system's
// (Linux) or zero (Windows, which keeps no such count).
bool CountsWakeups();

}  // namespace bench
