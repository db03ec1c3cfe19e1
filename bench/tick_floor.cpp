// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

#include "bench/tick_floor.h"

#include "bench/proc_stats.h"
#include "bench/tick_sources.h"

namespace bench {

FloorSource::~FloorSource() {
    // Must come before Join(): Run() loops until it sees the flag, so joining first would never
    // return.
    RequestStop();
    Join();
}

void FloorSource::Start(Schedule schedule, std::size_t capacity) {
    // A thread from an earlier run must be gone before its buffer is replaced; unless
    // RequestStop() was called, this waits forever.
    Join();
    stamps_ = std::make_unique<Ns[]>(capacity);
    capacity_ = capacity;
    count_.store(0);
    stop_.store(false);
    tid_.store(0);
    thread_ = std::thread([this, schedule] { Run(schedule); });
}

void FloorSource::RequestStop() { stop_.store(true); }

void FloorSource::Join() {
    if (thread_.joinable()) thread_.join();
}

std::vector<Ns> FloorSource::Stamps() const {
    // Pairs with the release store in Run(), so the first n stamps are fully written when copied.
    const std::size_t n = count_.load(std::memory_order_acquire);
    return std::vector<Ns>(stamps_.get(), stamps_.get() + n);
}

void FloorSource::Run(Schedule schedule) {
    tid_.store(CurrentTid());
    for (std::int64_t k = 1;; ++k) {
        SleepUntil(schedule.Due(k));
        // Taken before the stop check so that nothing delays the stamp.
        const Ns woke = Now();
        if (stop_.load()) return;
        const std::size_t n = count_.load(std::memory_order_relaxed);
        // When full, further wake-ups go unrecorded, but the thread keeps its schedule until
        // stopped.
        if (n == capacity_) continue;
        stamps_[n] = woke;
        count_.store(n + 1, std::memory_order_release);
    }
}

}  // namespace bench
