// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

// Threads of this process from a system snapshot (CreateToolhelp32Snapshot).
// Wine shows no /proc/self/task of the Windows process, so this is the only
// true count there. GoogleTest keeps a watcher thread of its own on Windows;
// tests count from a baseline.
#include <windows.h>
#include <tlhelp32.h>
#include <winternl.h>

#include <string>
#include <thread>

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

// "module+offset" of the thread's start address, or "?".
std::string StartOf(DWORD id) {
    const HANDLE thread = ::OpenThread(THREAD_QUERY_INFORMATION, FALSE, id);
    if (!thread) return "?";
    void* start = nullptr;
    constexpr auto kWin32StartAddress = static_cast<THREADINFOCLASS>(9);
    const LONG status = ::NtQueryInformationThread(thread, kWin32StartAddress, &start, sizeof start, nullptr);
    ::CloseHandle(thread);
    HMODULE module = nullptr;
    if (status != 0 ||
        !::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                              static_cast<LPCWSTR>(start), &module))
        return "?";
    char name[MAX_PATH];
    const DWORD n = ::GetModuleFileNameA(module, name, MAX_PATH);
    std::string path(name, n);
    const std::size_t slash = path.find_last_of("\\/");
    return path.substr(slash == std::string::npos ? 0 : slash + 1) + "+" +
           std::to_string(static_cast<char*>(start) - reinterpret_cast<char*>(module));
}

}  // namespace

int ThreadCount() {
    int count = 0;
    if (!ForEachThread([&](DWORD) { ++count; })) return -1;
    return count;
}

std::string ThreadNames() {
    std::string names;
    ForEachThread([&](DWORD id) { names += (names.empty() ? "" : ", ") + std::to_string(id) + ":" + StartOf(id); });
    return names;
}

bool MayRaiseThreadPriority() {
    bool allowed = false;
    std::thread([&] {
        allowed = ::SetThreadPriority(::GetCurrentThread(), THREAD_PRIORITY_ABOVE_NORMAL) &&
                  ::GetThreadPriority(::GetCurrentThread()) == THREAD_PRIORITY_ABOVE_NORMAL;
    }).join();
    return allowed;
}

}  // namespace testsupport
