// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

// Thousands of random enable / disable / interval / destroy sequences on one
// to three timers at once, with ticks left waiting for the main thread at
// random moments. Checks: no deadlock (watchdog), no tick while paused or at
// Interval 0, every armed timer killed exactly once, no thread left behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "components/SVATimer.h"
#include "platform/MainThread.h"
#include "platform/PeriodicTimer.h"
#include "tests/support/ThreadTestSupport.h"

namespace {

using components::TSVATimer;
using testsupport::milliseconds;

// The test's own record of what each timer was told, checked on every tick.
struct Subject {
    std::unique_ptr<TSVATimer> timer;
    bool enabled = false;
    std::uint32_t interval = 1000;
    int ticks = 0;
    int badTicks = 0;
};

class Stress {
public:
    explicit Stress(unsigned seed) : FRandom(seed) {}

    void Sequence() {
        std::vector<std::unique_ptr<Subject>> subjects(1 + Pick(3));
        for (auto& s : subjects) s = Create();
        const int ops = 3 + Pick(6);
        for (int i = 0; i < ops; ++i) Step(*subjects[Pick(static_cast<int>(subjects.size()))]);
        std::shuffle(subjects.begin(), subjects.end(), FRandom);
        for (auto& s : subjects) {
            if (Pick(2)) testsupport::PumpFor(milliseconds(Pick(3)));
            s->timer.reset();
            FTicks += s->ticks;
            FBadTicks += s->badTicks;
        }
    }

    int Ticks() const { return FTicks; }
    int BadTicks() const { return FBadTicks; }

private:
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(FRandom); }
    std::uint32_t PickInterval() {
        static constexpr std::uint32_t kIntervals[] = {0, 1, 2, 3, 5};
        return kIntervals[Pick(5)];
    }

    std::unique_ptr<Subject> Create() {
        auto s = std::make_unique<Subject>();
        s->timer = std::make_unique<TSVATimer>(nullptr);
        Subject* raw = s.get();
        s->timer->SetOnTimer([raw](platform::TComponent*) {
            ++raw->ticks;
            if (!raw->enabled || raw->interval == 0) ++raw->badTicks;
        });
        SetInterval(*s, 1 + static_cast<std::uint32_t>(Pick(5)));
        return s;
    }

    void SetInterval(Subject& s, std::uint32_t v) {
        s.interval = v;
        s.timer->SetInterval(v);
    }
    void SetEnabled(Subject& s, bool v) {
        s.enabled = v;
        s.timer->SetEnabled(v);
    }

    void Step(Subject& s) {
        switch (Pick(7)) {
        case 0:
        case 1:
            SetEnabled(s, true);
            break;
        case 2:
            SetEnabled(s, false);
            break;
        case 3:
            SetInterval(s, Pick(4) ? PickInterval() : s.interval);
            break;
        case 4:
            testsupport::PumpFor(milliseconds(Pick(4)));
            break;
        case 5:
            std::this_thread::sleep_for(milliseconds(Pick(3)));
            break;  // ticks pile up
        default:
            SetEnabled(s, !s.enabled);
            break;
        }
    }

    std::mt19937 FRandom;
    int FTicks = 0;
    int FBadTicks = 0;
};

TEST(SVATimerStress, RandomSequencesKeepEveryGuarantee) {
    platform::BindMainThread();
    const int threadsBefore = testsupport::BaselineThreadCount();
    const auto before = platform::PeriodicTimerCounters();
    constexpr unsigned kSeed = 20240611;
    constexpr int kSequences = 2000;

    Stress stress(kSeed);
    {
        testsupport::Watchdog watchdog(milliseconds(240000), "the stress run");
        for (int i = 0; i < kSequences; ++i) stress.Sequence();
    }

    const auto after = platform::PeriodicTimerCounters();
    SCOPED_TRACE("seed " + std::to_string(kSeed));
    EXPECT_EQ(stress.BadTicks(), 0) << "ticks while paused or at Interval 0";
    EXPECT_GT(stress.Ticks(), 0) << "the run never ticked, so it proved little";
    // One timer an enabling that reaches the worker: most sequences arm one
    // or more, so the kill checks below prove something.
    EXPECT_GT(after.arms - before.arms, static_cast<std::uint64_t>(kSequences / 2)) << "the run armed few timers";
    EXPECT_EQ(after.arms - before.arms, after.kills - before.kills) << "armed vs killed";
    EXPECT_EQ(after.live, 0u);
    EXPECT_EQ(after.foreignKills, before.foreignKills);
    EXPECT_EQ(after.refusedKills, before.refusedKills) << "a timer was killed twice";
    EXPECT_TRUE(testsupport::ThreadCountReturnsTo(threadsBefore)) << testsupport::ThreadCount() << " threads";
    std::printf("stress: %d sequences, %d ticks, %llu timers armed\n", kSequences, stress.Ticks(),
                static_cast<unsigned long long>(after.arms - before.arms));
}

}  // namespace
