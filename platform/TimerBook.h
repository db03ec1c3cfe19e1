// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

// The bookkeeping both periodic timer services keep (platform/posix,
// platform/win32): their live timers by identifier and the running totals
// that PeriodicTimerCounters() reports. Not for use outside platform/.
//
// Threading: `timers` and `counters` are guarded by `lock`; Snapshot takes it.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>

#include "platform/PeriodicTimer.h"

namespace platform::detail {

template <typename Entry>
struct TimerBook {
    std::mutex lock;
    std::map<std::uint32_t, Entry> timers;
    TPeriodicTimerCounters counters;

    TPeriodicTimerCounters Snapshot() {
        std::lock_guard<std::mutex> g(lock);
        TPeriodicTimerCounters c = counters;
        c.live = static_cast<std::uint32_t>(timers.size());
        return c;
    }
};

}  // namespace platform::detail
