// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

#include "platform/Event.h"

#include "platform/ThreadInternal.h"

namespace platform {

void AutoResetEvent::Wait() {
    detail::SuspensionPoint();
    WaitSignalled(kForever);
    detail::SuspensionPoint();
}

bool AutoResetEvent::WaitFor(std::chrono::milliseconds timeout) {
    detail::SuspensionPoint();
    const bool signalled =
        WaitSignalled(timeout < std::chrono::milliseconds::zero() ? std::chrono::milliseconds::zero() : timeout);
    detail::SuspensionPoint();
    return signalled;
}

}  // namespace platform
