// The two tick sources the benchmark owns itself: the floor thread and the
// CPU-bound load processes.
//
// Threading: FloorSource's Start, RequestStop, Join and Stamps belong to one
// controlling thread; the floor thread only writes its own stamp buffer,
// published through an atomic count. CpuLoad belongs to the controlling
// thread; its children share no memory with the parent.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "bench/tick_stats.h"

namespace bench {

Ns Now();
void SleepUntil(Ns deadline);

// A bare thread sleeping to absolute CLOCK_MONOTONIC deadlines and stamping
// its own wake-ups: the floor any tick source can reach on this machine.
class FloorSource {
public:
    ~FloorSource();
    void Start(Schedule schedule, std::size_t capacity);
    void RequestStop();  // the thread ends at its next deadline, unstamped
    void Join();
    std::vector<Ns> Stamps() const;  // complete once joined
    pid_t Tid() const { return tid_.load(); }

private:
    void Run(Schedule schedule);

    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<pid_t> tid_{0};
    std::unique_ptr<Ns[]> stamps_;
    std::size_t capacity_ = 0;
    std::atomic<std::size_t> count_{0};
};

// CPU-bound child processes. Each ends by itself at `until` even if the
// parent dies or never stops it (it also gets SIGKILL when the parent exits).
class CpuLoad {
public:
    ~CpuLoad() { Stop(); }
    void Start(int processes, Ns until);
    void Stop();

private:
    std::vector<pid_t> children_;
};

}  // namespace bench
