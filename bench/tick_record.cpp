// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

#include "bench/tick_record.h"

#include <cstring>

#include "bench/tick_sources.h"

namespace bench {

const char* const kSrcName[kSources] = {"TSVATimer", kLoopTimerName, "floor"};

void Track::Deliver() {
    if (sink != nullptr) sink->push_back(Now());
}

void Span::Open() {
    window.from = Now();
    start = SampleThreads();
}

void Span::Close() {
    threads = Diff(start, SampleThreads());
    window.to = Now();
}

std::string AloneName(int src) { return std::string(kSrcName[src]) + " only"; }

const Phase* RunRecord::FindPhase(const std::string& name) const {
    for (const Phase& phase : phases) {
        if (phase.name == name) return &phase;
    }
    return nullptr;
}

// The main loop starts no thread of its own, so every thread but the main
// thread and the floor belongs to TSVATimer and the platform beneath it.
const char* RunRecord::Role(pid_t tid) const {
    if (tid == mainTid) return "main";
    if (floorTids.count(tid) != 0) return "floor";
    return "ours";
}

std::int64_t RunRecord::OurWakeups(const std::vector<ThreadSample>& threads) const {
    std::int64_t sum = 0;
    for (const ThreadSample& t : threads) {
        if (std::strcmp(Role(t.tid), "ours") == 0) sum += t.voluntary;
    }
    return sum;
}

std::size_t RunRecord::TicksIn(int src, const Phase& phase) const {
    const Track& t = tracks[src];
    const std::vector<Ns>& stamps = phase.name == AloneName(src) ? t.alone : t.main;
    std::size_t n = 0;
    for (const Ns stamp : stamps) n += phase.window.Contains(stamp) ? 1 : 0;
    return n;
}

namespace {

std::vector<Window> Widen(const std::vector<Window>& windows, Ns after) {
    std::vector<Window> out = windows;
    for (Window& w : out) w.to += after;
    return out;
}

}  // namespace

CountCheck RunRecord::CheckIn(int src, const std::string& phase) const {
    const Phase* p = FindPhase(phase);
    const Window window = p == nullptr ? Window{} : p->window;
    return CheckCounts(tracks[src].main, tracks[src].schedule, window, Widen(stalls, kGrace));
}

std::size_t RunRecord::SamplesOff(int src) const {
    std::size_t off = 0;
    for (const char* phase : kSideBySide) {
        const CountCheck c = CheckIn(src, phase);
        off += c.behind + c.ahead;
    }
    return off;
}

StallRecovery RunRecord::Recovery(int src) const {
    return RecoveryAfterStalls(tracks[src].main, tracks[src].schedule, stalls, kGrace, stallPhase.to);
}

}  // namespace bench
