// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

// Soak run: the real main window in-process for a long time (an hour by
// default), the clock counting up from zero in steps of one second. It
// samples the count, the process's memory and its threads as it goes, and
// at the end checks that:
// - the count matches the time that has passed since the start, within one
//   tick;
// - memory (resident, private dirty and anonymous) after the warm-up grew by
//   no more than a bound;
// - the number of threads stayed as it was once the clock ran.
// Exit code 0 when all hold, 1 otherwise. Run it through bench/soak.sh.
//
// Environment: SOAK_SECONDS (default 3600), SOAK_SAMPLE_SECONDS (default 60,
// less for short runs), SOAK_WARMUP_SECONDS (default 300, a sixth of short
// runs), SOAK_MAX_GROWTH_KB (default 512). QT_QPA_PLATFORM as for any Qt
// program; offscreen when unset.
#include <QAction>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/ThreadCount.h"
#include "window/qt/Application.h"
#include "window/qt/Unit2.h"

namespace {

struct Options {
    long seconds = 3600;
    long sampleSeconds = 60;
    long warmupSeconds = 300;
    long maxGrowthKb = 512;
};

long EnvLong(const char* name, long fallback) {
    const char* text = std::getenv(name);
    if (!text || !*text) return fallback;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    return (*end == '\0' && value > 0) ? value : fallback;
}

Options ReadOptions() {
    Options o;
    o.seconds = EnvLong("SOAK_SECONDS", o.seconds);
    o.sampleSeconds = EnvLong("SOAK_SAMPLE_SECONDS", std::clamp(o.seconds / 60, 1L, 60L));
    o.warmupSeconds = EnvLong("SOAK_WARMUP_SECONDS", std::min(300L, o.seconds / 6));
    o.maxGrowthKb = EnvLong("SOAK_MAX_GROWTH_KB", o.maxGrowthKb);
    return o;
}

struct Sample {
    double at = 0;  // seconds since the start
    std::int64_t ticks = 0;
    long rssKb = 0;
    long anonKb = 0;   // Anonymous: heap, stacks
    long dirtyKb = 0;  // Private_Dirty
    int threads = 0;
    double cpuSeconds = 0;
};

// Fills the memory fields from /proc/self/smaps_rollup.
void ReadMemory(Sample& s) {
    std::ifstream rollup("/proc/self/smaps_rollup");
    std::string line;
    while (std::getline(rollup, line)) {
        std::istringstream fields(line);
        std::string key;
        long kb = 0;
        if (!(fields >> key >> kb)) continue;
        if (key == "Rss:") s.rssKb = kb;
        if (key == "Anonymous:") s.anonKb = kb;
        if (key == "Private_Dirty:") s.dirtyKb = kb;
    }
}

double CpuSeconds() {
    rusage use{};
    ::getrusage(RUSAGE_SELF, &use);
    return double(use.ru_utime.tv_sec + use.ru_stime.tv_sec) + (use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
}

class Soak {
public:
    explicit Soak(const Options& o) : FOptions(o) {}

    void Take(double at, std::int64_t ticks) {
        Sample s;
        s.at = at;
        s.ticks = ticks;
        ReadMemory(s);
        s.threads = testsupport::ThreadCount();
        s.cpuSeconds = CpuSeconds();
        if (FSamples.empty())
            std::printf("%8s %8s %5s %9s %10s %10s %7s %8s\n", "t(s)", "ticks", "lag", "rss(kB)", "dirty(kB)",
                        "anon(kB)", "threads", "cpu(s)");
        std::printf("%8.1f %8" PRId64 " %5" PRId64 " %9ld %10ld %10ld %7d %8.2f\n", s.at, s.ticks, Lag(s), s.rssKb,
                    s.dirtyKb, s.anonKb, s.threads, s.cpuSeconds);
        std::fflush(stdout);
        FSamples.push_back(s);
    }

    // Reports the figures and the verdict; true when every check holds.
    bool Report() const;

private:
    // Whole seconds passed less the ticks counted.
    static std::int64_t Lag(const Sample& s) { return static_cast<std::int64_t>(s.at) - s.ticks; }
    const Sample& WarmedUp() const {
        for (const Sample& s : FSamples)
            if (s.at >= FOptions.warmupSeconds) return s;
        return FSamples.back();
    }
    bool CheckCount() const;
    bool CheckGrowth(const char* what, long Sample::*field) const;
    bool CheckThreads() const;

    Options FOptions;
    std::vector<Sample> FSamples;
};

bool Soak::CheckCount() const {
    const Sample& last = FSamples.back();
    std::int64_t worst = 0;
    for (const Sample& s : FSamples) worst = std::max<std::int64_t>(worst, std::llabs(Lag(s)));
    const bool ok = std::llabs(Lag(last)) <= 1;
    std::printf("count: %" PRId64 " ticks after %.3f s (expected %" PRId64 " +-1); largest lag at a sample %" PRId64
                " -> %s\n",
                last.ticks, last.at, static_cast<std::int64_t>(last.at), worst, ok ? "ok" : "FAIL");
    return ok;
}

// Growth of one figure from the end of the warm-up: to the end, and to its
// highest value on the way.
bool Soak::CheckGrowth(const char* what, long Sample::*field) const {
    const Sample& base = WarmedUp();
    long highest = base.*field;
    for (const Sample& s : FSamples)
        if (s.at >= base.at) highest = std::max(highest, s.*field);
    const long growth = FSamples.back().*field - base.*field;
    const bool ok = growth <= FOptions.maxGrowthKb && highest - base.*field <= FOptions.maxGrowthKb;
    std::printf(
        "memory, %s: %ld kB at %.0f s (after warm-up), %ld kB at the end (%+ld kB), highest %ld kB; "
        "bound %ld kB -> %s\n",
        what, base.*field, base.at, FSamples.back().*field, growth, highest, FOptions.maxGrowthKb, ok ? "ok" : "FAIL");
    return ok;
}

bool Soak::CheckThreads() const {
    const int first = FSamples.front().threads;
    int low = first, high = first;
    for (const Sample& s : FSamples) {
        low = std::min(low, s.threads);
        high = std::max(high, s.threads);
    }
    const bool ok = low == first && high == first;
    std::printf("threads: %d at the first sample, %d..%d over the run -> %s\n", first, low, high, ok ? "ok" : "FAIL");
    return ok;
}

bool Soak::Report() const {
    if (FSamples.size() < 2) {
        std::printf("too few samples\n");
        return false;
    }
    const Sample& last = FSamples.back();
    std::printf("cpu: %.2f s over %.0f s (%.3f%%)\n", last.cpuSeconds, last.at, 100 * last.cpuSeconds / last.at);
    const bool count = CheckCount();
    // Private_Dirty and Anonymous do not depend on what other processes
    // share with this one, as Pss and Private_Clean do.
    // Each check prints its line, so all three run.
    const bool rss = CheckGrowth("rss", &Sample::rssKb);
    const bool dirty = CheckGrowth("private dirty", &Sample::dirtyKb);
    const bool anonymous = CheckGrowth("anonymous", &Sample::anonKb);
    const bool memory = rss && dirty && anonymous;
    const bool threads = CheckThreads();
    return count && memory && threads;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    const Options options = ReadOptions();
    countdown::TApplication app(argc, argv);
    countdown::HandOffPump pump;

    QTemporaryDir dir;
    const std::string path = dir.filePath("countdown.ini").toStdString();
    std::ofstream(path) << "[Settings]\nDuration=2147483647\n";
    countdown::TForm2 form(path);
    form.show();
    form.CountUp1->trigger();
    std::printf("soak: %ld s, a sample every %ld s, warm-up %ld s, platform %s\n", options.seconds,
                options.sampleSeconds, options.warmupSeconds, qgetenv("QT_QPA_PLATFORM").constData());

    Soak soak(options);
    QElapsedTimer since;
    auto sample = [&] { soak.Take(since.nsecsElapsed() / 1e9, form.TheClock().CurrentMs() / 1000); };
    QTimer sampler;
    sampler.setTimerType(Qt::PreciseTimer);
    QObject::connect(&sampler, &QTimer::timeout, sample);
    QTimer end;
    end.setSingleShot(true);
    end.setTimerType(Qt::PreciseTimer);
    QObject::connect(&end, &QTimer::timeout, [&] {
        sample();
        form.Label1Click(nullptr);  // pause
        QCoreApplication::quit();
    });

    form.Label1Click(nullptr);  // start: the first tick comes a second later
    since.start();
    // Samples fall half-way between ticks, so a tick due at that moment
    // cannot blur the count.
    QTimer::singleShot(500, [&] { sampler.start(int(options.sampleSeconds * 1000)); });
    end.start(int(options.seconds * 1000 + 500));
    app.exec();
    return soak.Report() ? 0 : 1;
}
