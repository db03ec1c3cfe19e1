#include "bench/tick_sources.h"

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <ctime>

#include "bench/proc_stats.h"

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

FloorSource::~FloorSource() {
    RequestStop();
    Join();
}

void FloorSource::Start(Schedule schedule, std::size_t capacity) {
    Join();
    stamps_ = std::make_unique<Ns[]>(capacity);
    capacity_ = capacity;
    count_.store(0);
    stop_.store(false);
    tid_.store(0);
    thread_ = std::thread([this, schedule] { Run(schedule); });
}

void FloorSource::RequestStop() { stop_.store(true); }

void FloorSource::Join() {
    if (thread_.joinable()) thread_.join();
}

std::vector<Ns> FloorSource::Stamps() const {
    const std::size_t n = count_.load(std::memory_order_acquire);
    return std::vector<Ns>(stamps_.get(), stamps_.get() + n);
}

void FloorSource::Run(Schedule schedule) {
    tid_.store(CurrentTid());
    for (std::int64_t k = 1;; ++k) {
        SleepUntil(schedule.Due(k));
        const Ns woke = Now();
        if (stop_.load()) return;
        const std::size_t n = count_.load(std::memory_order_relaxed);
        if (n == capacity_) continue;
        stamps_[n] = woke;
        count_.store(n + 1, std::memory_order_release);
    }
}

void CpuLoad::Start(int processes, Ns until) {
    const pid_t parent = getpid();
    for (int i = 0; i < processes; ++i) {
        const pid_t child = fork();
        if (child == 0) Spin(parent, until);
        if (child > 0) children_.push_back(child);
    }
}

void CpuLoad::Stop() {
    for (const pid_t child : children_) kill(child, SIGKILL);
    for (const pid_t child : children_) waitpid(child, nullptr, 0);
    children_.clear();
}

}  // namespace bench
