// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

// The goals of a tick accuracy run, checked against its record and printed
// one a line, each line ending in "met" or "NOT MET":
// - our idle p50 and p99 below the loop timer's (QTimer, SetTimer) and p99
//   within 0.3 ms of the floor, side by side and each alone;
// - no tick lost or doubled, and the count exact at every mid-period sample;
// - every tick missed in a stall within 50 ms of its end;
// - at most two wake-ups of our threads per tick on the tick path, three for
//   enabling and one for pausing, and none while paused (where the system
//   counts wake-ups: CountsWakeups(), proc_stats.h).
//
// Threading: main thread only.
#pragma once

#include "bench/tick_record.h"

namespace bench {

class TickGoals {
public:
    // `record` must outlive this.
    explicit TickGoals(const RunRecord& record) : record_(record) {}
    // Prints every goal; returns how many were not met.
    int Print();

private:
    const char* Verdict(bool met);
    void PrintLatenessGoals(const char* how, const Spread* s);
    void PrintCountGoals();
    void PrintSampleGoal();
    void PrintTickPathGoal(const char* how, const Span& span, const std::vector<Ns>& stamps);
    void PrintEdgeGoals();
    void PrintPausedGoal();

    const RunRecord& record_;
    int notMet_ = 0;
};

}  // namespace bench
