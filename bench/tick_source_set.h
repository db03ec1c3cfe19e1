// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

// The three sources of a run, started and stopped by index (Src):
// TSVATimer at tpHigher, delivering through the main-thread hand-off; the
// event loop's own precise timer (LoopTimer: QTimer on Linux, SetTimer on
// Windows); and the floor thread (tick_floor.h). Each delivery goes to the
// sink its track names; a source that is stopped delivers to its track's
// afterStop, where anything is a fault.
//
// Threading: main thread only, inside a MainLoop (tick_sources.h). The
// floor thread stamps a buffer of its own, which reaches the sink when it
// is joined.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "bench/tick_floor.h"
#include "bench/tick_record.h"
#include "bench/tick_sources.h"
#include "components/SVATimer.h"

namespace bench {

class SourceSet {
public:
    // Records the worker's priority and the floor threads in `record`, which
    // must outlive this.
    explicit SourceSet(RunRecord& record);
    ~SourceSet();

    void Start(int src, Schedule schedule, std::vector<Ns>* sink);
    void Stop(int src);
    // The floor thread ends at its first deadline after a stop request; its
    // stamps are complete only then.
    void JoinFloor();

private:
    void StartFloor(Schedule schedule, std::vector<Ns>* sink);
    void CreateOurs();

    RunRecord& record_;
    std::size_t capacity_;  // ticks a record may hold
    LoopTimer loopTimer_;
    FloorSource floor_;
    std::vector<Ns>* floorSink_ = nullptr;
    std::unique_ptr<components::TSVATimer> ours_;
};

}  // namespace bench
