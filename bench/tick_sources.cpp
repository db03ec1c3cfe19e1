// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

// Linux: the POSIX part of tick_sources.h. The Qt part is tick_loop_qt.cpp.
#include "bench/tick_sources.h"

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <ctime>
#include <fstream>
#include <vector>

namespace bench {
namespace {

timespec ToTimespec(Ns t) {
    return timespec{static_cast<time_t>(t / 1'000'000'000), static_cast<long>(t % 1'000'000'000)};
}

// Runs in the forked child: only async-signal-safe calls from here on.
[[noreturn]] void Spin(pid_t parent, Ns until) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(0);
    volatile std::uint64_t sink = 0;
    while (Now() < until) {
        for (std::uint64_t i = 0; i < 1'000'000; ++i) sink = sink + i;
    }
    _exit(0);
}

}  // namespace

Ns Now() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1'000'000'000LL + ts.tv_nsec;
}

void SleepUntil(Ns deadline) {
    const timespec ts = ToTimespec(deadline);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
    }
}

std::string LoadAverage() {
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

struct CpuLoad::State {
    std::vector<pid_t> children;
};

CpuLoad::CpuLoad() : state_(std::make_unique<State>()) {}

CpuLoad::~CpuLoad() { Stop(); }

void CpuLoad::Start(int workers, Ns until) {
    const pid_t parent = getpid();
    for (int i = 0; i < workers; ++i) {
        const pid_t child = fork();
        if (child == 0) Spin(parent, until);
        if (child > 0) state_->children.push_back(child);
    }
}

void CpuLoad::Stop() {
    for (const pid_t child : state_->children) kill(child, SIGKILL);
    for (const pid_t child : state_->children) waitpid(child, nullptr, 0);
    state_->children.clear();
}

}  // namespace bench
