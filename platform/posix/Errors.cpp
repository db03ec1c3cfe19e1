// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

// Errors on Linux: errno values with the C library's texts.
#include <cerrno>
#include <system_error>

#include "platform/Backend.h"

namespace platform::backend {

std::string ErrorText(int code) { return std::system_category().message(code); }

const int kErrorSuspendCountExceeded = EAGAIN;
const int kErrorWaitForItself = EDEADLK;
const int kErrorThreadGone = ESRCH;

}  // namespace platform::backend
