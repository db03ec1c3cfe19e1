// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

// What the tick benchmark takes from the system it runs on: a monotonic
// clock, sleeping to a deadline, the main thread's event loop, the loop's
// own timer, CPU-bound load and a line describing the system. The phases,
// the agenda, the record, the report and the goals are written once on top
// of these. Linux: tick_sources.cpp (POSIX) and tick_loop_qt.cpp (Qt);
// Windows: win32/tick_sources.cpp (Win32 message loop, winmm under TSVATimer).
//
// Threading: MainLoop, ServeUntil and LoopTimer belong to the main thread;
// Now and SleepUntil may be called from any thread. CpuLoad belongs to the
// controlling thread.
//
//   bench::MainLoop loop(argc, argv);   // first, in main()
//   bench::LoopTimer timer(20 * kMs, [] { /* on the main thread */ });
//   timer.Start();
//   bench::ServeUntil(bench::Now() + kSec);  // events and hand-offs run here
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "bench/tick_stats.h"

namespace bench {

Ns Now();  // nanoseconds of a monotonic clock (CLOCK_MONOTONIC, QueryPerformanceCounter)
void SleepUntil(Ns deadline);
std::string LoadAverage();  // "1.00 0.50 0.25", or "-" where the system has none

// The main thread's event loop with TSVATimer's main-thread hand-off wired
// into it; one a process, alive for as long as anything ticks.
class MainLoop {
public:
    MainLoop(int& argc, char** argv);
    ~MainLoop();
    MainLoop(const MainLoop&) = delete;
    MainLoop& operator=(const MainLoop&) = delete;
    // The loop and its system, for the report's first lines.
    static std::string Describe();

private:
    struct State;
    std::unique_ptr<State> state_;
};

// Serves the main thread's events and hand-offs until about `deadline`
// (the loop's time-outs are whole milliseconds: up to 1 ms early).
void ServeUntil(Ns deadline);

// The name LoopTimer goes by in the report: "QTimer", "SetTimer".
extern const char* const kLoopTimerName;

// The event loop's own precise timer at `period` (QTimer with
// Qt::PreciseTimer; SetTimer), calling `onTick` on the main thread.
class LoopTimer {
public:
    LoopTimer(Ns period, std::function<void()> onTick);
    ~LoopTimer();
    LoopTimer(const LoopTimer&) = delete;
    LoopTimer& operator=(const LoopTimer&) = delete;
    void Start();
    void Stop();

private:
    struct State;
    std::unique_ptr<State> state_;
};

// CPU-bound load: `workers` child processes (Linux) or threads (Windows),
// each spinning until `until` by itself even if never stopped; a Linux child
// also dies with the benchmark.
class CpuLoad {
public:
    CpuLoad();
    ~CpuLoad();
    void Start(int workers, Ns until);
    void Stop();

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace bench
