// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

#include "bench/tick_phases.h"

#include <cstdio>

namespace bench {
namespace {

// Shares of the run's periods, in per cent (the table in tick_phases.h).
constexpr std::int64_t kIdleShare = 35;
constexpr std::int64_t kLoadShare = 15;
constexpr std::int64_t kStallShare = 15;
constexpr std::int64_t kAloneShare = 9;  // each source
constexpr std::int64_t kPausedShare = 8;
constexpr std::int64_t kStallEvery = 10;  // periods from one stall to the next
// Side by side, each source's phase in quarter periods after the first
// start: TSVATimer and the loop's timer deliver on the same main thread, and at the
// same instants one of them would wait for the other's delivery.
constexpr Ns kPhaseQuarters[kSources] = {0, 2, 1};
constexpr int kStartOrder[kSources] = {kOurs, kFloor, kLoop};

}  // namespace

PhasePlan::PhasePlan(RunRecord& record) : record_(record), period_(record.options.period), sources_(record) {}

void PhasePlan::Run() {
    std::printf("running %s: period %.0f ms for %.0f s ...\n", record_.options.mode, ToMs(period_),
                static_cast<double>(record_.options.duration) / kSec);
    std::fflush(stdout);
    StartMain();
    Plan();
    agenda_.Run();
    for (int src = 0; src < kSources; ++src) sources_.Stop(src);
    sources_.JoinFloor();
}

Ns PhasePlan::Quiet(std::int64_t k) const { return record_.main.Due(k) + period_ * 3 / 4; }

// Side by side, then each source alone with two periods between, then
// paused, then the edges.
void PhasePlan::Plan() {
    const std::int64_t k = record_.options.duration / period_;
    const std::int64_t loadAt = k * kIdleShare / 100;
    const std::int64_t stallAt = k * (kIdleShare + kLoadShare) / 100;
    const std::int64_t stopAt = k * (kIdleShare + kLoadShare + kStallShare) / 100;
    const Ns half = period_ / 2;
    PlanSideBySide(loadAt, stallAt, stopAt);
    std::int64_t at = stopAt + 2;
    // Alone, TSVATimer starts at Quiet(at) and is due at Quiet(at + n).
    PlanSpan(&record_.alonePath, Quiet(at + 2) + half, Quiet(at + k * kAloneShare / 100 - 1) + half);
    for (int src = 0; src < kSources; ++src) at = PlanAlone(src, at, k * kAloneShare / 100);
    agenda_.At(Quiet(at), [this] {
        sources_.JoinFloor();
        Begin(kPaused);
    });
    at += k * kPausedShare / 100;
    agenda_.At(Quiet(at), [this] {
        End();
        record_.loadAfter = LoadAverage();
    });
    PlanEdges(at + 2);
}

// Idle from the start (StartMain), load from loadAt, stalls from stallAt,
// all stopped at stopAt. TSVATimer is due at record_.main.Due(k).
void PhasePlan::PlanSideBySide(std::int64_t loadAt, std::int64_t stallAt, std::int64_t stopAt) {
    const Ns half = period_ / 2;
    PlanSpan(&record_.idlePath, record_.main.Due(2) + half, record_.main.Due(loadAt - 1) + half);
    agenda_.At(Quiet(loadAt), [this, stallAt] {
        End();
        Begin(kLoad);
        load_.Start(2, Quiet(stallAt) + kSec);
    });
    agenda_.At(Quiet(stallAt), [this] {
        load_.Stop();
        End();
        Begin(kStall);
        record_.stallPhase.from = Now();
    });
    PlanStalls(stallAt, stopAt);
    agenda_.At(Quiet(stopAt), [this] {
        record_.stallPhase.to = Now();
        StopMain();
    });
}

void PhasePlan::PlanStalls(std::int64_t from, std::int64_t to) {
    const Ns length = period_ * 7 / 2;
    for (std::int64_t k = from + 2; k + kStallEvery <= to; k += kStallEvery) {
        const Ns start = record_.main.Due(k) + period_ / 4;
        agenda_.At(start - 2 * kMs, [this, start, length] { Stall(start, length); });
    }
}

std::int64_t PhasePlan::PlanAlone(int src, std::int64_t at, std::int64_t periods) {
    agenda_.At(Quiet(at), [this, src] {
        sources_.JoinFloor();
        Begin(AloneName(src));
        Track& track = record_.tracks[src];
        track.aloneSchedule = Schedule{Now(), period_};
        track.aloneWindow.from = track.aloneSchedule.t0;
        sources_.Start(src, track.aloneSchedule, &track.alone);
    });
    agenda_.At(Quiet(at + periods), [this, src] {
        End();
        sources_.Stop(src);
        record_.tracks[src].aloneWindow.to = Now();
    });
    return at + periods + 2;
}

// Samples our threads at `from` and `to`; both should fall midway between two
// of TSVATimer's due instants, where its threads sleep.
void PhasePlan::PlanSpan(Span* span, Ns from, Ns to) {
    agenda_.At(from, [span] { span->Open(); });
    agenda_.At(to, [span] { span->Close(); });
}

// Enables TSVATimer alone at a quiet moment and samples half a period later,
// before its first tick; disables it half a period after a tick and samples
// three periods later, when the timer has died at its next period.
void PhasePlan::PlanEdges(std::int64_t at) {
    const Ns half = period_ / 2;
    agenda_.At(Quiet(at), [this] {
        record_.enableEdge.Open();
        sources_.Start(kOurs, Schedule{Now(), period_}, &edgeTicks_);
    });
    agenda_.At(Quiet(at) + half, [this] { record_.enableEdge.Close(); });
    agenda_.At(Quiet(at + 3) + half, [this] {
        record_.pauseEdge.Open();
        sources_.Stop(kOurs);
    });
    agenda_.At(Quiet(at + 6) + half, [this] { record_.pauseEdge.Close(); });
}

void PhasePlan::Stall(Ns start, Ns length) {
    SleepUntil(start);
    const Ns from = Now();
    SleepUntil(from + length);
    record_.stalls.push_back({from, Now()});
}

void PhasePlan::StartMain() {
    record_.loadBefore = LoadAverage();
    Begin(kIdle);
    record_.main = Schedule{Now(), period_};
    for (const int src : kStartOrder) {
        SleepUntil(record_.main.t0 + kPhaseQuarters[src] * period_ / 4);
        Track& track = record_.tracks[src];
        track.schedule = Schedule{Now(), period_};
        sources_.Start(src, track.schedule, &track.main);
        record_.startOffset[src] = Now() - track.schedule.t0;
    }
}

void PhasePlan::StopMain() {
    End();
    for (int src = 0; src < kSources; ++src) sources_.Stop(src);
    record_.stopTime = Now();
}

void PhasePlan::Begin(std::string name) {
    open_ = Phase{std::move(name), {}, ProcessCpuNs(), {}};
    openSpan_.Open();
}

void PhasePlan::End() {
    openSpan_.Close();
    open_.window = openSpan_.window;
    open_.cpu = ProcessCpuNs() - open_.cpu;
    open_.threads = openSpan_.threads;
    record_.phases.push_back(open_);
}

}  // namespace bench
