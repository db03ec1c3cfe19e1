// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

// The record of one tick accuracy run: its options, what each source
// delivered, the phases the run went through and the spans measured apart
// from them. The phase plan (tick_phases.h) and the sources fill it in as
// the run goes; the report and the goals read it afterwards, through the
// figures below, which both share.
//
// Threading: main thread only. The floor thread's stamps reach the record
// only once the thread is joined (tick_floor.h).
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "bench/proc_stats.h"
#include "bench/tick_stats.h"

namespace bench {

constexpr Ns kMs = 1'000'000;
constexpr Ns kSec = 1'000'000'000;
constexpr Ns kGrace = 50 * kMs;  // missed ticks must arrive this soon after a stall

inline double ToMs(Ns t) { return static_cast<double>(t) / 1e6; }

struct Options {
    const char* mode = "quick";
    Ns period = 20 * kMs;
    Ns duration = 60 * kSec;
};

// The event loop's own timer is LoopTimer (tick_sources.h): QTimer or SetTimer.
enum Src { kOurs, kLoop, kFloor, kSources };
extern const char* const kSrcName[kSources];  // "TSVATimer", kLoopTimerName, "floor"

// The phases in their order: three with the sources side by side, then each
// source alone (AloneName), then everything paused.
constexpr const char* kIdle = "idle";
constexpr const char* kLoad = "load";
constexpr const char* kStall = "stall";
constexpr const char* kPaused = "paused";
constexpr const char* kSideBySide[] = {kIdle, kLoad, kStall};

// Deliveries of one source.
struct Track {
    Schedule schedule;          // the side-by-side run's, in the source's own phase
    std::vector<Ns> main;       // the side-by-side run
    std::vector<Ns> alone;      // the run on its own
    std::vector<Ns> afterStop;  // anything delivered once stopped: a fault
    Schedule aloneSchedule;
    Window aloneWindow;
    std::vector<Ns>* sink = nullptr;
    void Deliver();
};

struct Phase {
    std::string name;
    Window window;
    Ns cpu = 0;
    std::vector<ThreadSample> threads;  // what each thread did in the phase
};

// A stretch measured apart from the phases: the tick path in the middle of a
// phase, or one edge (enabling, pausing) with no tick in it.
struct Span {
    Window window;
    std::vector<ThreadSample> start;    // the sample at window.from
    std::vector<ThreadSample> threads;  // what each thread did in the span
    void Open();
    void Close();
};

struct RunRecord {
    explicit RunRecord(Options o) : options(o), mainTid(CurrentTid()) {}

    Options options;
    pid_t mainTid;  // the thread that made the record: the main thread
    Schedule main;  // the first start's: TSVATimer's side by side
    Ns stopTime = 0;
    Window stallPhase;
    Track tracks[kSources];
    Ns startOffset[kSources] = {};  // start call's return after the source's own t0
    std::string oursPriority;
    std::vector<Window> stalls;
    std::vector<Phase> phases;
    Span idlePath, alonePath, enableEdge, pauseEdge;
    std::set<pid_t> floorTids;
    std::string loadBefore, loadAfter;

    const Phase* FindPhase(const std::string& name) const;
    // "main", "floor" or "ours" (TSVATimer and the platform beneath it).
    const char* Role(pid_t tid) const;
    std::int64_t OurWakeups(const std::vector<ThreadSample>& threads) const;
    // Deliveries of src in the phase: its run alone's record in its own
    // phase, the side-by-side record in the others.
    std::size_t TicksIn(int src, const Phase& phase) const;
    // The side-by-side count samples of src in the named phase.
    CountCheck CheckIn(int src, const std::string& phase) const;
    // The count samples off in the side-by-side phases.
    std::size_t SamplesOff(int src) const;
    StallRecovery Recovery(int src) const;
};

// The name of the phase in which src runs alone.
std::string AloneName(int src);

}  // namespace bench
