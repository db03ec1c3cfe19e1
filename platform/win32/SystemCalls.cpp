// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

#include "platform/win32/SystemCalls.h"

namespace platform::win32 {

namespace {

constexpr SystemCalls kSystem{::timeKillEvent, ::SetThreadPriority, ::CreateThread};

}  // namespace

SystemCalls& SystemCalls::Get() {
    static SystemCalls calls = kSystem;
    return calls;
}

void SystemCalls::Restore() { Get() = kSystem; }

}  // namespace platform::win32
