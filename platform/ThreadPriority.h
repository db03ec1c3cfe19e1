// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

// The priority levels a thread can be given. Each backend maps them onto
// the system's own levels (platform/posix/ThreadPriority.cpp,
// platform/win32/ThreadPriority.cpp).
#pragma once

namespace platform {

enum class TThreadPriority { tpIdle, tpLowest, tpLower, tpNormal, tpHigher, tpHighest, tpTimeCritical };

}  // namespace platform
