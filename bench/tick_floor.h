// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

// The floor: a bare thread sleeping to absolute deadlines (SleepUntil,
// tick_sources.h) and stamping its own wake-ups, with no hand-off: the best
// any tick source can do on this machine.
//
// Threading: Start, RequestStop, Join and Stamps belong to one controlling
// thread; the floor thread only writes its own stamp buffer, published
// through an atomic count.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <cstddef>
#include <memory>
#include <thread>
#include <vector>

#include "bench/tick_stats.h"

namespace bench {

class FloorSource {
public:
    ~FloorSource();
    void Start(Schedule schedule, std::size_t capacity);
    void RequestStop();  // the thread ends at its next deadline, unstamped
    void Join();
    std::vector<Ns> Stamps() const;  // complete once joined
    pid_t Tid() const { return tid_.load(); }

private:
    void Run(Schedule schedule);

    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<pid_t> tid_{0};
    std::unique_ptr<Ns[]> stamps_;
    std::size_t capacity_ = 0;
    std::atomic<std::size_t> count_{0};
};

}  // namespace bench
