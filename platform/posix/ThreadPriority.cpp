// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

// Threads on Linux: a thread's own nice level is its priority.
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

#include "platform/Backend.h"

namespace platform::backend {
namespace {

// Nice level per TThreadPriority value, in enum order.
constexpr int kNiceLevels[] = {19, 10, 5, 0, -5, -10, -20};

TThreadPriority PriorityFromNice(int nice) {
    for (int i = 0; i < 7; ++i)
        if (kNiceLevels[i] == nice) return static_cast<TThreadPriority>(i);
    return TThreadPriority::tpNormal;
}

int NiceFromPriority(TThreadPriority value) {
    const int index = static_cast<int>(value);
    if (index < 0 || index >= 7) return 0;
    return kNiceLevels[index];
}

// The thread's nice level; 0 or errno.
int NiceOf(NativeThreadId thread, int& nice) {
    errno = 0;
    nice = ::getpriority(PRIO_PROCESS, static_cast<id_t>(thread));
    return nice == -1 && errno != 0 ? errno : 0;
}

}  // namespace

NativeThreadId CurrentThreadId() { return static_cast<NativeThreadId>(::syscall(SYS_gettid)); }

int GetThreadPriority(NativeThreadId thread, TThreadPriority& out) {
    int nice = 0;
    if (const int error = NiceOf(thread, nice)) return error;
    out = PriorityFromNice(nice);
    return 0;
}

int SetThreadPriority(NativeThreadId thread, TThreadPriority value) {
    const int target = NiceFromPriority(value);
    int nice = 0;
    if (const int error = NiceOf(thread, nice)) return error;
    if (nice == target) return 0;
    if (::setpriority(PRIO_PROCESS, static_cast<id_t>(thread), target) == 0) return 0;
    // Ordinary users may not lower a nice value; the thread keeps its level.
    if (errno == EACCES || errno == EPERM) return 0;
    return errno;
}

}  // namespace platform::backend
