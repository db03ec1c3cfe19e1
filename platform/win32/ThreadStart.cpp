// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

// Threads on Windows are the system's own (CreateThread), so a refusal
// carries the system's code (GetLastError) and, through ErrorText, its text.
// The C runtime here is a DLL (msvcrt.dll), which sets up and frees its
// per-thread data for threads of any origin.
#include <windows.h>

#include <new>

#include "platform/Backend.h"
#include "platform/win32/SystemCalls.h"

namespace platform::backend {
namespace {

struct Start {
    ThreadEntry entry;
    void* arg;
};

DWORD WINAPI RunStart(void* start) {
    const Start what = *static_cast<Start*>(start);
    delete static_cast<Start*>(start);
    what.entry(what.arg);
    return 0;
}

}  // namespace

int StartThread(ThreadEntry entry, void* arg, NativeThreadHandle& thread) {
    auto* start = new (std::nothrow) Start{entry, arg};
    if (!start) return ERROR_NOT_ENOUGH_MEMORY;
    DWORD id = 0;
    const HANDLE handle = win32::SystemCalls::Get().createThread(nullptr, 0, &RunStart, start, 0, &id);
    if (!handle) {
        // A refusal without a code would read as success.
        const DWORD error = ::GetLastError();
        delete start;
        return static_cast<int>(error != ERROR_SUCCESS ? error : ERROR_GEN_FAILURE);
    }
    thread = reinterpret_cast<NativeThreadHandle>(handle);
    return 0;
}

void JoinThread(NativeThreadHandle thread) {
    const HANDLE handle = reinterpret_cast<HANDLE>(thread);
    ::WaitForSingleObject(handle, INFINITE);
    ::CloseHandle(handle);
}

}  // namespace platform::backend
