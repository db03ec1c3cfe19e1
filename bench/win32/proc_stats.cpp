// Windows: proc_stats.h from a Toolhelp snapshot of this process's threads
// and GetThreadTimes. Windows keeps no count of a thread's context
// switches, so voluntary and involuntary stay zero (CountsWakeups() is
// false); bench/win32.sh counts the wake-ups from Linux instead.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <tlhelp32.h>

#include "bench/proc_stats.h"

namespace bench {
namespace {

std::int64_t Ns100(const FILETIME& t) {
    return ((static_cast<std::int64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime) * 100;
}

}  // namespace

std::vector<ThreadSample> SampleThreads() {
    std::vector<ThreadSample> out;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return out;
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
        if (entry.th32OwnerProcessID != GetCurrentProcessId()) continue;
        HANDLE thread = OpenThread(THREAD_QUERY_INFORMATION, FALSE, entry.th32ThreadID);
        if (thread == nullptr) continue;  // the thread has ended meanwhile
        ThreadSample sample;
        sample.tid = static_cast<pid_t>(entry.th32ThreadID);
        sample.name = "-";
        FILETIME created, exited, kernel, user;
        if (GetThreadTimes(thread, &created, &exited, &kernel, &user)) sample.runNs = Ns100(kernel) + Ns100(user);
        sample.nice = GetThreadPriority(thread);
        CloseHandle(thread);
        out.push_back(sample);
    }
    CloseHandle(snapshot);
    return out;
}

std::int64_t ProcessCpuNs() {
    FILETIME created, exited, kernel, user;
    if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user)) return 0;
    return Ns100(kernel) + Ns100(user);
}

pid_t CurrentTid() { return static_cast<pid_t>(GetCurrentThreadId()); }

bool CountsWakeups() { return false; }

}  // namespace bench
