// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

// Cost of reading the settings as a reset does (both keys, each read afresh
// from the file) for a typical file and for oversized ones.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "clock/Settings.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kHundredMegabytes = 100 * 1000 * 1000;

// Files for the benchmarks, made once and removed at exit.
class BenchFiles {
public:
    BenchFiles() {
        std::string pattern = (fs::temp_directory_path() / "countdown-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        FDir = pattern;
    }
    ~BenchFiles() { fs::remove_all(FDir); }

    const std::string& Typical() {
        return Make(FTypical, "typical.ini", "[Settings]\r\nDuration=360000\r\nFontsize=80\r\n", 0);
    }
    // The settings first, then 100 MB of comment lines.
    const std::string& HugeSettingsFirst() {
        return Make(FFirst, "first.ini", "[Settings]\nDuration=1000\nFontsize=20\n", kHundredMegabytes);
    }
    // 100 MB of comment lines and no settings at all.
    const std::string& HugeWithout() { return Make(FWithout, "without.ini", "", kHundredMegabytes); }
    // A 1 MB line before the settings.
    const std::string& LongLine() {
        return Make(FLongLine, "longline.ini",
                    "[Settings]\nJunk=" + std::string(1000 * 1000, 'x') + "\nDuration=1000\nFontsize=20\n", 0);
    }

private:
    const std::string& Make(std::string& path, const char* name, const std::string& head, std::size_t size) {
        if (!path.empty()) return path;
        path = (FDir / name).string();
        std::ofstream out(path, std::ios::binary);
        out << head;
        const std::string filler = ";" + std::string(78, '-') + "\n";
        for (std::size_t written = head.size(); written + filler.size() <= size; written += filler.size())
            out << filler;
        return path;
    }

    fs::path FDir;
    std::string FTypical, FFirst, FWithout, FLongLine;
};

BenchFiles& Files() {
    static BenchFiles files;
    return files;
}

void ReadAsReset(benchmark::State& state, const std::string& path) {
    for (auto _ : state) benchmark::DoNotOptimize(countdown::ReadClockSettings(path));
}

void BM_ReadTypicalFile(benchmark::State& state) { ReadAsReset(state, Files().Typical()); }
void BM_Read100MBSettingsFirst(benchmark::State& state) { ReadAsReset(state, Files().HugeSettingsFirst()); }
void BM_Read100MBWithoutSettings(benchmark::State& state) { ReadAsReset(state, Files().HugeWithout()); }
void BM_ReadAfterMegabyteLine(benchmark::State& state) { ReadAsReset(state, Files().LongLine()); }
void BM_ReadMissingFile(benchmark::State& state) { ReadAsReset(state, Files().Typical() + ".missing"); }

BENCHMARK(BM_ReadTypicalFile)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Read100MBSettingsFirst)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Read100MBWithoutSettings)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadAfterMegabyteLine)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadMissingFile)->Unit(benchmark::kMicrosecond);

}  // namespace
