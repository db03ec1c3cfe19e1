// This process's threads as Linux sees them: how many there are and their
// names (ThreadCount.h), and whether the kernel lets this process raise a
// thread's priority. Used by tests and the soak run.
//
// Threading: any thread; each call asks the kernel afresh.
#pragma once

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <thread>

#include "tests/support/ThreadCount.h"

namespace testsupport {

// Whether the kernel lets this process raise a thread above normal priority
// (to nice -5, tpHigher's level): root with CAP_SYS_NICE, or a nice limit
// that allows it. Asked of a thread of its own, which then ends, so no
// thread of the caller changes.
inline bool MayRaiseThreadPriority() {
    bool allowed = false;
    std::thread([&] {
        const auto self = static_cast<id_t>(::syscall(SYS_gettid));
        allowed = ::setpriority(PRIO_PROCESS, self, -5) == 0;
    }).join();
    return allowed;
}

}  // namespace testsupport
