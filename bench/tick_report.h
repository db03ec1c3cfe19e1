// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

// The tables of a tick accuracy run, printed to stdout from its record:
// the set-up, lateness per phase, tick counts, recovery after stalls,
// process CPU, wake-ups per second and per TSVATimer tick. The goals follow
// (tick_goals.h). What each column means: bench/README.md.
//
// Threading: main thread only, inside a MainLoop (the header describes it).
#pragma once

#include <vector>

#include "bench/tick_record.h"

namespace bench {

class TickReport {
public:
    // `record` must outlive this.
    explicit TickReport(const RunRecord& record) : record_(record) {}
    void Print() const;

private:
    void PrintHeader() const;
    void PrintLateness() const;
    void PrintCounts() const;
    void PrintCountRow(int src) const;
    void PrintStalls() const;
    void PrintCpu() const;
    void PrintThreads() const;
    void PrintWakeupsPerTick() const;
    void PrintOursTogether(const std::vector<const Phase*>& ticking) const;
    std::vector<const Phase*> TickingPhases() const;

    const RunRecord& record_;
};

}  // namespace bench
