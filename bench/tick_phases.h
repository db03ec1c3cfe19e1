// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

// The phases of a tick accuracy run and when each begins, as calls on an
// agenda (tick_agenda.h), with the sources started a quarter period apart:
//
//   idle     35 %  the three sources side by side, nothing else
//   load     15 %  two CPU-bound child processes as well
//   stall    15 %  every 10 periods the main thread blocks for 3.5 periods
//   <source> only  9 % each, with two periods between: one source alone
//   paused    8 %  everything stopped, TSVATimer disabled
//
// then the edges of TSVATimer's run (enabling, pausing) with nothing else
// running. Phase changes and stalls fall three quarters of a period after
// TSVATimer's due instants, where no source is due. Each phase's window,
// CPU time and per-thread counters go to the record (tick_record.h).
//
// Threading: main thread only, inside a MainLoop (tick_sources.h); the
// sources' threads are described in tick_source_set.h.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "bench/tick_agenda.h"
#include "bench/tick_record.h"
#include "bench/tick_source_set.h"
#include "bench/tick_sources.h"

namespace bench {

class PhasePlan {
public:
    // `record` must outlive this.
    explicit PhasePlan(RunRecord& record);
    // Starts the sources, runs every phase and stops them again.
    void Run();

private:
    // A moment in period k when no source is due: three quarters of a
    // period after the first start's due instant.
    Ns Quiet(std::int64_t k) const;
    void Plan();
    void PlanSideBySide(std::int64_t loadAt, std::int64_t stallAt, std::int64_t stopAt);
    void PlanStalls(std::int64_t from, std::int64_t to);
    std::int64_t PlanAlone(int src, std::int64_t at, std::int64_t periods);
    void PlanSpan(Span* span, Ns from, Ns to);
    void PlanEdges(std::int64_t at);
    void StartMain();
    void StopMain();
    void Stall(Ns start, Ns length);
    void Begin(std::string name);
    void End();

    RunRecord& record_;
    const Ns period_;
    SourceSet sources_;
    CpuLoad load_;
    Agenda agenda_;
    Phase open_;
    Span openSpan_;  // open_'s window and threads while it runs
    std::vector<Ns> edgeTicks_;
};

}  // namespace bench
