// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

// Threads on Windows: the seven levels are the system's own thread
// priorities. Any user may raise a thread of its own process up to
// time-critical, so every level is really set, and any refusal, one for
// want of privilege included, is an error.
#include <windows.h>

#include "platform/Backend.h"
#include "platform/win32/SystemCalls.h"

namespace platform::backend {
namespace {

// System level per TThreadPriority value, in enum order.
constexpr int kLevels[] = {THREAD_PRIORITY_IDLE,         THREAD_PRIORITY_LOWEST,       THREAD_PRIORITY_BELOW_NORMAL,
                           THREAD_PRIORITY_NORMAL,       THREAD_PRIORITY_ABOVE_NORMAL, THREAD_PRIORITY_HIGHEST,
                           THREAD_PRIORITY_TIME_CRITICAL};

class ThreadHandle {
public:
    explicit ThreadHandle(NativeThreadId thread)
        : FHandle(::OpenThread(THREAD_QUERY_INFORMATION | THREAD_SET_INFORMATION, FALSE, static_cast<DWORD>(thread))) {}
    ~ThreadHandle() {
        if (FHandle) ::CloseHandle(FHandle);
    }
    ThreadHandle(const ThreadHandle&) = delete;
    ThreadHandle& operator=(const ThreadHandle&) = delete;
    HANDLE Get() const { return FHandle; }

private:
    HANDLE FHandle;
};

}  // namespace

NativeThreadId CurrentThreadId() { return static_cast<NativeThreadId>(::GetCurrentThreadId()); }

int GetThreadPriority(NativeThreadId thread, TThreadPriority& out) {
    const ThreadHandle handle(thread);
    if (!handle.Get()) return static_cast<int>(::GetLastError());
    const int level = ::GetThreadPriority(handle.Get());
    if (level == THREAD_PRIORITY_ERROR_RETURN) return static_cast<int>(::GetLastError());
    out = TThreadPriority::tpNormal;
    for (int i = 0; i < 7; ++i)
        if (kLevels[i] == level) out = static_cast<TThreadPriority>(i);
    return 0;
}

int SetThreadPriority(NativeThreadId thread, TThreadPriority value) {
    const int index = static_cast<int>(value);
    const int level = (index >= 0 && index < 7) ? kLevels[index] : THREAD_PRIORITY_NORMAL;
    const ThreadHandle handle(thread);
    if (!handle.Get()) return static_cast<int>(::GetLastError());
    if (win32::SystemCalls::Get().setThreadPriority(handle.Get(), level)) return 0;
    return static_cast<int>(::GetLastError());
}

}  // namespace platform::backend
