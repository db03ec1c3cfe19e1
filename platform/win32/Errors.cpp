// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

// Errors on Windows: GetLastError() values with the system's own texts
// (FormatMessageW). The thread class's refusals use the codes the system
// gives for the same refusals of its own thread calls.
#include <windows.h>

#include "platform/Backend.h"
#include "platform/win32/WideText.h"

namespace platform::backend {

std::string ErrorText(int code) { return win32::SystemErrorText(static_cast<unsigned long>(code)); }

// SuspendThread beyond MAXIMUM_SUSPEND_COUNT.
const int kErrorSuspendCountExceeded = ERROR_SIGNAL_REFUSED;
const int kErrorWaitForItself = ERROR_POSSIBLE_DEADLOCK;
const int kErrorThreadGone = ERROR_INVALID_HANDLE;

}  // namespace platform::backend
