// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

#include "bench/tick_goals.h"

#include <cstdio>
#include <cstring>

namespace bench {
namespace {

// Our threads' wake-ups per tick that the tick path needs: one at the
// deadline, one when the main thread has taken the tick.
constexpr std::int64_t kWakeupsPerTickGoal = 2;
// The edges of a run, which no tick pays for. Enabling: the worker wakes for
// the event and again for the resume that follows it, and the timer
// service's thread wakes for the new deadline. Pausing: the service's thread
// wakes once more, at the next period, to kill the timer.
constexpr std::int64_t kEnableWakeupsGoal = 3;
constexpr std::int64_t kPauseWakeupsGoal = 1;

double Ratio(Ns a, Ns b) { return b == 0 ? 0 : static_cast<double>(a) / static_cast<double>(b); }

}  // namespace

const char* TickGoals::Verdict(bool met) {
    if (!met) ++notMet_;
    return met ? "met" : "NOT MET";
}

int TickGoals::Print() {
    std::printf("\ngoals\n");
    const Phase* idle = record_.FindPhase(kIdle);
    Spread side[kSources], alone[kSources];
    for (int src = 0; src < kSources; ++src) {
        const Track& t = record_.tracks[src];
        side[src] = Lateness(t.main, t.schedule, idle->window);
        alone[src] = Lateness(t.alone, t.aloneSchedule, t.aloneWindow);
    }
    PrintLatenessGoals("idle, side by side", side);
    PrintLatenessGoals("each alone", alone);
    PrintCountGoals();
    if (!CountsWakeups()) {
        std::printf("  (wake-up goals: this system does not count a thread's wake-ups; see bench/README.md)\n");
        return notMet_;
    }
    PrintTickPathGoal("idle, side by side", record_.idlePath, record_.tracks[kOurs].main);
    PrintTickPathGoal("alone", record_.alonePath, record_.tracks[kOurs].alone);
    PrintEdgeGoals();
    PrintPausedGoal();
    return notMet_;
}

void TickGoals::PrintLatenessGoals(const char* how, const Spread* s) {
    const char* loop = kSrcName[kLoop];
    std::printf("  %s: p50 below %s's: %.3f vs %.3f ms (ratio %.2f): %s\n", how, loop, ToMs(s[kOurs].p50),
                ToMs(s[kLoop].p50), Ratio(s[kOurs].p50, s[kLoop].p50), Verdict(s[kOurs].p50 < s[kLoop].p50));
    std::printf("  %s: p99 below %s's: %.3f vs %.3f ms (ratio %.2f): %s\n", how, loop, ToMs(s[kOurs].p99),
                ToMs(s[kLoop].p99), Ratio(s[kOurs].p99, s[kLoop].p99), Verdict(s[kOurs].p99 < s[kLoop].p99));
    std::printf("  %s: p99 within 0.3 ms of the floor: %+.3f ms: %s\n", how, ToMs(s[kOurs].p99 - s[kFloor].p99),
                Verdict(s[kOurs].p99 - s[kFloor].p99 <= 3 * kMs / 10));
}

// No tick lost or doubled, the count exact at every sample, and every tick
// missed in a stall come within 50 ms of its end.
void TickGoals::PrintCountGoals() {
    const Track& ours = record_.tracks[kOurs];
    const std::int64_t error = CountError(ours.main, ours.schedule, record_.stopTime);
    const StallRecovery r = record_.Recovery(kOurs);
    std::printf("  no tick lost or doubled: %lld off at the stop, %lld lost in stalls, %zu after stop: %s\n",
                static_cast<long long>(error), static_cast<long long>(r.ticksLost), ours.afterStop.size(),
                Verdict(error == 0 && r.ticksLost == 0 && ours.afterStop.empty()));
    PrintSampleGoal();
    std::printf("  missed ticks within 50 ms of each stall's end: %zu of %zu: %s\n", r.inTime, r.stalls,
                Verdict(r.inTime == r.stalls));
}

void TickGoals::PrintSampleGoal() {
    std::printf("  count exact at every mid-period sample: %zu samples off (the floor: %zu, %s: %zu): %s\n",
                record_.SamplesOff(kOurs), record_.SamplesOff(kFloor), kSrcName[kLoop], record_.SamplesOff(kLoop),
                Verdict(record_.SamplesOff(kOurs) == 0));
}

// The tick path, in the middle of the idle phase or of TSVATimer's run
// alone: at most two wake-ups of our threads per tick. The edges apart.
void TickGoals::PrintTickPathGoal(const char* how, const Span& span, const std::vector<Ns>& stamps) {
    std::int64_t ticks = 0;
    for (const Ns stamp : stamps) ticks += span.window.Contains(stamp) ? 1 : 0;
    const std::int64_t wakeups = record_.OurWakeups(span.threads);
    std::printf("  %s, tick path: our threads wake at most %lld times per tick: %.3f (%lld in %lld ticks): %s\n", how,
                static_cast<long long>(kWakeupsPerTickGoal),
                ticks == 0 ? 0.0 : static_cast<double>(wakeups) / static_cast<double>(ticks),
                static_cast<long long>(wakeups), static_cast<long long>(ticks),
                Verdict(ticks > 0 && wakeups <= kWakeupsPerTickGoal * ticks));
}

void TickGoals::PrintEdgeGoals() {
    const Span& enable = record_.enableEdge;
    const Span& pause = record_.pauseEdge;
    const std::int64_t enabling = record_.OurWakeups(enable.threads), pausing = record_.OurWakeups(pause.threads);
    std::printf("  enabling wakes our threads at most %lld times: %lld: %s\n",
                static_cast<long long>(kEnableWakeupsGoal), static_cast<long long>(enabling),
                Verdict(enable.window.to != 0 && enabling <= kEnableWakeupsGoal));
    std::printf("  pausing wakes our threads at most %lld time (the kill at the next period): %lld: %s\n",
                static_cast<long long>(kPauseWakeupsGoal), static_cast<long long>(pausing),
                Verdict(pause.window.to != 0 && pausing <= kPauseWakeupsGoal));
}

void TickGoals::PrintPausedGoal() {
    const Phase* paused = record_.FindPhase(kPaused);
    std::int64_t wakeups = 0, preemptions = 0, threads = 0;
    for (const ThreadSample& t : paused->threads) {
        if (std::strcmp(record_.Role(t.tid), "ours") != 0) continue;
        ++threads;
        wakeups += t.voluntary;
        preemptions += t.involuntary;
    }
    std::printf("  paused, our %lld threads wake up %lld times (+%lld preemptions) in %.1f s: %s\n",
                static_cast<long long>(threads), static_cast<long long>(wakeups), static_cast<long long>(preemptions),
                static_cast<double>(paused->window.to - paused->window.from) / kSec,
                Verdict(wakeups + preemptions == 0));
}

}  // namespace bench
