// Threads of this process from a system snapshot (CreateToolhelp32Snapshot).
// Wine shows no /proc/self/task of the Windows process, so this is the only
// true count there. GoogleTest keeps a watcher thread of its own on Windows;
// tests count from a baseline.
#include <windows.h>
#include <tlhelp32.h>

#include <string>

#include "tests/support/ThreadCount.h"

namespace testsupport {
namespace {

// Calls onThread(id) for each thread of this process; false if no snapshot.
template <typename F>
bool ForEachThread(F&& onThread) {
    const HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return false;
    const DWORD self = ::GetCurrentProcessId();
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = ::Thread32First(snapshot, &entry); more; more = ::Thread32Next(snapshot, &entry))
        if (entry.th32OwnerProcessID == self) onThread(entry.th32ThreadID);
    ::CloseHandle(snapshot);
    return true;
}

}  // namespace

int ThreadCount() {
    int count = 0;
    if (!ForEachThread([&](DWORD) { ++count; })) return -1;
    return count;
}

std::string ThreadNames() {
    std::string names;
    ForEachThread([&](DWORD id) { names += (names.empty() ? "" : ", ") + std::to_string(id); });
    return names;
}

}  // namespace testsupport
