// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

// Tick accuracy: TSVATimer, the event loop's own precise timer (QTimer on
// Linux, SetTimer on Windows) and a bare thread sleeping to absolute
// deadlines (the floor) tick side by side at one period, each with a phase
// of its own (started a quarter period apart), all delivering to the main
// thread's event loop except the floor, which stamps its own wake-ups.
// Phases: idle, two CPU-bound workers, main-thread stalls of 3.5 periods;
// then each source alone (for its CPU cost) and everything paused (for
// wake-ups that should not happen). See bench/README.md.
//
// One program for both systems: the phases (tick_phases.h) run on an agenda
// of timed calls (tick_agenda.h) against the three sources
// (tick_source_set.h) and fill a record (tick_record.h) that the tables
// (tick_report.h) and the goals (tick_goals.h) read. What differs between
// Linux and Windows is only tick_sources.h (clock, event loop, loop timer,
// load) and proc_stats.h (process figures). Exit status: 0 when every goal
// was met, 1 when one was not, 2 for a wrong argument.
//
// Threading: everything here runs on the main thread except the floor
// thread, the load workers and TSVATimer's own threads.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "bench/tick_goals.h"
#include "bench/tick_phases.h"
#include "bench/tick_record.h"
#include "bench/tick_report.h"
#include "bench/tick_sources.h"

namespace bench {
namespace {

constexpr std::int64_t kMinPeriods = 200;

void Usage() {
    std::fprintf(stderr,
                 "usage: tick_accuracy [--quick | --long] [--period-ms N] [--seconds N]\n"
                 "  --quick        20 ms period for 60 s (default)\n"
                 "  --long         1000 ms period for 3600 s unless --seconds says otherwise\n"
                 "  --period-ms N  tick period, 1..10000 ms\n"
                 "  --seconds N    whole run; at least %lld periods\n",
                 static_cast<long long>(kMinPeriods));
}

bool ParseNumber(const char* text, long long lo, long long hi, long long& out) {
    char* end = nullptr;
    errno = 0;
    out = std::strtoll(text, &end, 10);
    return errno == 0 && end != text && *end == '\0' && out >= lo && out <= hi;
}

std::optional<Options> ParseOptions(int argc, char** argv) {
    Options o;
    std::optional<long long> period, seconds;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        long long value = 0;
        const bool hasValue = i + 1 < argc;
        if (arg == "--quick") {
            o = Options{};
        } else if (arg == "--long") {
            o = Options{"long", 1000 * kMs, 3600 * kSec};
        } else if (arg == "--period-ms" && hasValue && ParseNumber(argv[++i], 1, 10'000, value)) {
            period = value;
        } else if (arg == "--seconds" && hasValue && ParseNumber(argv[++i], 1, 10'000'000, value)) {
            seconds = value;
        } else {
            return std::nullopt;
        }
    }
    if (period) o.period = *period * kMs;
    if (seconds) o.duration = *seconds * kSec;
    if (o.duration / o.period < kMinPeriods) return std::nullopt;
    return o;
}

}  // namespace
}  // namespace bench

int main(int argc, char** argv) {
    const std::optional<bench::Options> options = bench::ParseOptions(argc, argv);
    if (!options) {
        bench::Usage();
        return 2;
    }
    bench::MainLoop loop(argc, argv);
    bench::RunRecord record(*options);
    bench::PhasePlan plan(record);
    plan.Run();
    bench::TickReport(record).Print();
    const int goalsNotMet = bench::TickGoals(record).Print();
    return goalsNotMet == 0 ? 0 : 1;
}
