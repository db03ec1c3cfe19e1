// Per-thread counters of this process, read from /proc/self/task.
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
std::vector<ThreadSample> Diff(const std::vector<ThreadSample>& earlier,
                               const std::vector<ThreadSample>& later);

// CPU time of the whole process (all threads, also those that have ended).
std::int64_t ProcessCpuNs();

pid_t CurrentTid();

}  // namespace bench
