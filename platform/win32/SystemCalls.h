// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

// The system calls of this backend whose refusals callers must handle, but
// which the system does not refuse on demand: a timer kill, a thread
// priority and a thread's creation. Each is called through this table,
// which points at the system's own functions; a test points an entry
// elsewhere to bring a refusal about, and puts it back
// (SystemCalls::Restore) when done.
//
// Threading: the table is read on any thread. Change it only while no other
// thread of this layer runs.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <mmsystem.h>

namespace platform::win32 {

struct SystemCalls {
    MMRESULT(WINAPI* timeKillEvent)(UINT id);
    BOOL(WINAPI* setThreadPriority)(HANDLE thread, int level);
    HANDLE(WINAPI* createThread)
    (SECURITY_ATTRIBUTES* security, SIZE_T stackSize, LPTHREAD_START_ROUTINE start, void* arg, DWORD flags, DWORD* id);

    static SystemCalls& Get();
    static void Restore();
};

}  // namespace platform::win32
