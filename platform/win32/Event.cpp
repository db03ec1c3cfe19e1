// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

// Events on Windows: an unnamed auto-reset kernel event, created
// non-signalled (CreateEventW), signalled with SetEvent and waited on with
// WaitForSingleObject.
#include <windows.h>

#include <algorithm>
#include <system_error>

#include "platform/Event.h"

namespace platform {

struct AutoResetEvent::State {
    HANDLE event;
};

AutoResetEvent::AutoResetEvent() : FState(std::make_unique<State>()) {
    FState->event = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (!FState->event)
        throw std::system_error(static_cast<int>(::GetLastError()), std::system_category(), "CreateEventW");
}

AutoResetEvent::~AutoResetEvent() { ::CloseHandle(FState->event); }

void AutoResetEvent::Signal() { ::SetEvent(FState->event); }

bool AutoResetEvent::WaitSignalled(std::chrono::milliseconds timeout) {
    // INFINITE is 0xFFFFFFFF: a finite wait stays below it.
    const DWORD ms = timeout == kForever
                         ? INFINITE
                         : static_cast<DWORD>(std::min<std::chrono::milliseconds::rep>(timeout.count(), INFINITE - 1));
    return ::WaitForSingleObject(FState->event, ms) == WAIT_OBJECT_0;
}

}  // namespace platform
