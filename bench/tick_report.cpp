// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

#include "bench/tick_report.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <thread>

#include "bench/tick_sources.h"

namespace bench {
namespace {

void PrintSpreadRow(const char* phase, const char* source, const Spread& s) {
    std::printf("%-8s %-10s %6zu %8.3f %8.3f %8.3f %8.3f\n", phase, source, s.n, ToMs(s.min), ToMs(s.p50), ToMs(s.p99),
                ToMs(s.max));
}

std::string MsOrDash(const Spread& s, Ns value) {
    if (s.n == 0) return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.3f ms", ToMs(value));
    return text;
}

double Seconds(const Window& w) { return static_cast<double>(w.to - w.from) / kSec; }

// The thread's voluntary context switches in the phase; null when it did not
// run then.
const std::int64_t* VoluntaryOf(pid_t tid, const Phase& phase) {
    const std::int64_t* found = nullptr;
    for (const ThreadSample& t : phase.threads) {
        if (t.tid == tid) found = &t.voluntary;
    }
    return found;
}

}  // namespace

void TickReport::Print() const {
    PrintHeader();
    PrintLateness();
    PrintCounts();
    PrintStalls();
    PrintCpu();
    if (!CountsWakeups()) {
        std::printf("\nwake-ups: not counted on this system (bench/README.md)\n");
        return;
    }
    PrintThreads();
    PrintWakeupsPerTick();
}

void TickReport::PrintHeader() const {
    const Options& o = record_.options;
    std::printf("\n== tick accuracy, %s mode: period %.0f ms, %.0f s ==\n", o.mode, ToMs(o.period),
                static_cast<double>(o.duration) / kSec);
    std::printf("%s, %u CPUs, load average before %s, after %s\n", MainLoop::Describe().c_str(),
                std::thread::hardware_concurrency(), record_.loadBefore.c_str(), record_.loadAfter.c_str());
    std::printf("TSVATimer worker priority: %s\n", record_.oursPriority.c_str());
    std::printf("side by side, each source's phase after the first start (ms):");
    for (int src = 0; src < kSources; ++src) {
        std::printf("  %s %.3f", kSrcName[src], ToMs(record_.tracks[src].schedule.t0 - record_.main.t0));
    }
    std::printf("\nstart calls returned after the source's own t0 (ms):");
    for (int src = 0; src < kSources; ++src) {
        std::printf("  %s %.3f", kSrcName[src], ToMs(record_.startOffset[src]));
    }
    std::printf("\n");
}

void TickReport::PrintLateness() const {
    std::printf("\nlateness, ms: delivery minus (t0 + k x period), nearest-rank percentiles\n");
    std::printf("%-8s %-10s %6s %8s %8s %8s %8s\n", "phase", "source", "ticks", "min", "p50", "p99", "max");
    for (const char* name : kSideBySide) {
        const Phase* phase = record_.FindPhase(name);
        for (int src = 0; src < kSources && phase != nullptr; ++src) {
            const Track& t = record_.tracks[src];
            PrintSpreadRow(name, kSrcName[src], Lateness(t.main, t.schedule, phase->window));
        }
    }
    for (int src = 0; src < kSources; ++src) {
        const Track& t = record_.tracks[src];
        PrintSpreadRow("alone", kSrcName[src], Lateness(t.alone, t.aloneSchedule, t.aloneWindow));
    }
}

void TickReport::PrintCounts() const {
    std::printf("\ntick counts, side by side: %lld ticks due at the stop\n",
                static_cast<long long>(record_.tracks[kOurs].schedule.DueBy(record_.stopTime)));
    std::printf("%-10s %9s %6s %6s %9s %9s %6s  %-13s %-13s %-13s\n", "source", "delivered", "missed", "extra",
                "first ms", "drift ms", "after", kIdle, kLoad, kStall);
    for (int src = 0; src < kSources; ++src) PrintCountRow(src);
    std::printf(
        "(missed/extra: count at the stop; first: lateness of the first tick, which sets the phase;\n"
        " drift: lateness of the last tick; after: deliveries once stopped; idle/load/stall: samples\n"
        " in the middle of each period with fewer/more ticks than due, stalls + 50 ms left out)\n");
}

void TickReport::PrintCountRow(int src) const {
    const std::vector<Ns>& stamps = record_.tracks[src].main;
    const Schedule& schedule = record_.tracks[src].schedule;
    const std::int64_t error = CountError(stamps, schedule, record_.stopTime);
    const std::int64_t n = static_cast<std::int64_t>(stamps.size());
    const Ns first = n == 0 ? 0 : stamps.front() - schedule.Due(1);
    const Ns drift = n == 0 ? 0 : stamps.back() - schedule.Due(n);
    std::printf("%-10s %9lld %6lld %6lld %9.3f %9.3f %6zu", kSrcName[src], static_cast<long long>(n),
                static_cast<long long>(std::max<std::int64_t>(0, -error)),
                static_cast<long long>(std::max<std::int64_t>(0, error)), ToMs(first), ToMs(drift),
                record_.tracks[src].afterStop.size());
    for (const char* phase : kSideBySide) {
        const CountCheck c = record_.CheckIn(src, phase);
        char cell[32];
        std::snprintf(cell, sizeof cell, "%zu/%zu of %zu", c.behind, c.ahead, c.samples);
        std::printf("  %-13s", cell);
    }
    std::printf("\n");
}

void TickReport::PrintStalls() const {
    std::vector<Ns> lengthsNs;
    for (const Window& w : record_.stalls) lengthsNs.push_back(w.to - w.from);
    const Spread lengths = SpreadOf(lengthsNs);
    std::printf("\nmain-thread stalls: %zu, length p50 %.3f ms, max %.3f ms\n", record_.stalls.size(),
                ToMs(lengths.p50), ToMs(lengths.max));
    std::printf("%-10s %14s %8s %11s %14s %12s\n", "source", "all in 50 ms", "never", "ticks lost", "catch-up p50",
                "catch-up max");
    for (int src = 0; src < kSources; ++src) {
        const StallRecovery r = record_.Recovery(src);
        std::printf("%-10s %8zu / %-3zu %8zu %11lld %14s %12s\n", kSrcName[src], r.inTime, r.stalls, r.neverCaught,
                    static_cast<long long>(r.ticksLost), MsOrDash(r.catchUp, r.catchUp.p50).c_str(),
                    MsOrDash(r.catchUp, r.catchUp.max).c_str());
    }
    std::printf(
        "(catch-up: stall end to the last tick due by then; never: count still short when the\n"
        " next stall began; ticks lost: shortfall 50 ms after each stall, summed)\n");
}

void TickReport::PrintCpu() const {
    std::printf("\nprocess CPU\n%-18s %8s %10s %12s %8s\n", "phase", "seconds", "CPU ms", "CPU s/hour", "% CPU");
    for (const Phase& p : record_.phases) {
        const double seconds = Seconds(p.window);
        const double cpuSeconds = static_cast<double>(p.cpu) / kSec;
        std::printf("%-18s %8.1f %10.2f %12.2f %8.3f\n", p.name.c_str(), seconds, cpuSeconds * 1e3,
                    cpuSeconds / seconds * 3600, cpuSeconds / seconds * 100);
    }
}

void TickReport::PrintThreads() const {
    std::map<pid_t, ThreadSample> seen;
    for (const Phase& p : record_.phases) {
        for (const ThreadSample& t : p.threads) seen[t.tid] = t;
    }
    std::printf("\nwake-ups per second (voluntary context switches) per thread and phase\n");
    std::printf("%-7s %-6s %-15s %4s", "tid", "role", "name", "nice");
    for (const Phase& p : record_.phases) std::printf(" %14.14s", p.name.c_str());
    std::printf("\n");
    for (const auto& [tid, info] : seen) {
        std::printf("%-7lld %-6s %-15s %4d", static_cast<long long>(tid), record_.Role(tid), info.name.c_str(),
                    info.nice);
        for (const Phase& p : record_.phases) {
            const std::int64_t* wakeups = VoluntaryOf(tid, p);
            wakeups == nullptr ? std::printf(" %14s", "-")
                               : std::printf(" %14.2f", static_cast<double>(*wakeups) / Seconds(p.window));
        }
        std::printf("\n");
    }
}

// The phases in which TSVATimer delivered.
std::vector<const Phase*> TickReport::TickingPhases() const {
    std::vector<const Phase*> ticking;
    for (const Phase& p : record_.phases) {
        if (record_.TicksIn(kOurs, p) != 0) ticking.push_back(&p);
    }
    return ticking;
}

void TickReport::PrintWakeupsPerTick() const {
    std::printf("\nwake-ups per TSVATimer tick delivered, per thread and phase (the phases where it ticks)\n");
    std::printf("%-7s %-6s %-15s", "tid", "role", "name");
    const std::vector<const Phase*> ticking = TickingPhases();
    for (const Phase* p : ticking) std::printf(" %14.14s", p->name.c_str());
    std::printf("\n");
    std::map<pid_t, std::string> seen;
    for (const Phase* p : ticking) {
        for (const ThreadSample& t : p->threads) seen[t.tid] = t.name;
    }
    for (const auto& [tid, name] : seen) {
        std::printf("%-7lld %-6s %-15s", static_cast<long long>(tid), record_.Role(tid), name.c_str());
        for (const Phase* p : ticking) {
            const std::int64_t* wakeups = VoluntaryOf(tid, *p);
            const double ticks = static_cast<double>(record_.TicksIn(kOurs, *p));
            wakeups == nullptr ? std::printf(" %14s", "-")
                               : std::printf(" %14.3f", static_cast<double>(*wakeups) / ticks);
        }
        std::printf("\n");
    }
    PrintOursTogether(ticking);
}

void TickReport::PrintOursTogether(const std::vector<const Phase*>& ticking) const {
    std::printf("%-30s", "our threads together");
    for (const Phase* p : ticking) {
        const double ticks = static_cast<double>(record_.TicksIn(kOurs, *p));
        std::printf(" %14.3f", static_cast<double>(record_.OurWakeups(p->threads)) / ticks);
    }
    std::printf(
        "\n(ours: every thread but the main thread and the floor; the main thread's wake-ups are its\n"
        " event loop's, which %s shares side by side)\n",
        kSrcName[kLoop]);
}

}  // namespace bench
