// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

// The main window under load and at shut-down, in-process on Qt's offscreen
// platform: thousands of clicks and menu commands while ticks arrive every
// millisecond, and closing the window while the clock runs. What outside
// checks cannot see is counted here: every tick, the timer service's totals
// and the process's threads.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <random>
#include <string>

#include "components/SVATimer.h"
#include "platform/PeriodicTimer.h"
#include "tests/support/QtTestSupport.h"
#include "tests/support/ThreadTestSupport.h"
#include "clock/TimeText.h"
#include "window/qt/Application.h"
#include "window/qt/Unit2.h"

namespace countdown {
namespace {

using std::chrono::milliseconds;

const auto* const kEnvironment = testing::AddGlobalTestEnvironment(new qttest::QtEnvironment("window_stress_test"));

using qttest::LoopUntil;

constexpr std::int32_t kDuration = 5025000;

// A window that watches every tick it gets.
class WatchedForm : public TForm2 {
public:
    using TForm2::TForm2;

    int ticks = 0;
    int ticksWhilePaused = 0;  // must stay 0: a pause drops waiting ticks
    int ticksNotShown = 0;     // must stay 0: every tick shows the count it leaves

    void SVATimer1Timer(platform::TObject* Sender) override {
        ++ticks;
        if (!SVATimer1->Enabled()) ++ticksWhilePaused;
        TForm2::SVATimer1Timer(Sender);
        if (!ShowsItsCount()) ++ticksNotShown;
    }

    bool ShowsItsCount() {
        return Label1->text() == QString::fromStdString(time2str(TheClock().CurrentMs(), TheClock().TimeFormat()));
    }
};

// Timer-service totals of one stretch of the run.
struct TimerDelta {
    platform::TPeriodicTimerCounters start = platform::PeriodicTimerCounters();
    platform::TPeriodicTimerCounters Now() const {
        platform::TPeriodicTimerCounters now = platform::PeriodicTimerCounters();
        now.arms -= start.arms;
        now.refusedArms -= start.refusedArms;
        now.kills -= start.kills;
        now.refusedKills -= start.refusedKills;
        now.foreignKills -= start.foreignKills;
        now.callbacks -= start.callbacks;
        return now;
    }
};

class WindowStressTest : public testing::Test {
protected:
    void SetUp() override {
        std::ofstream(path) << "[Settings]\nDuration=" << kDuration << "\nFontsize=40\n";
        // Qt starts helpers of its own with the first window; count after them.
        WatchedForm(path).grab();
        baselineThreads = testsupport::BaselineThreadCount();
    }

    // No timer and no thread of the window is left.
    void ExpectNothingLeft(const TimerDelta& timers) {
        EXPECT_TRUE(LoopUntil([] { return platform::PeriodicTimerCounters().live == 0; }, 2000))
            << platform::PeriodicTimerCounters().live << " timers still live";
        EXPECT_TRUE(testsupport::ThreadCountReturnsTo(baselineThreads, milliseconds(2000)))
            << testsupport::ThreadCount() << " threads, " << baselineThreads << " before";
        const platform::TPeriodicTimerCounters delta = timers.Now();
        EXPECT_EQ(delta.arms, delta.kills) << "every timer armed is killed once";
        EXPECT_EQ(delta.refusedArms, 0u);
        EXPECT_EQ(delta.refusedKills, 0u);
        EXPECT_EQ(delta.foreignKills, 0u);
    }

    QTemporaryDir dir;
    std::string path = dir.filePath("countdown.ini").toStdString();
    int baselineThreads = 0;
};

TEST_F(WindowStressTest, ThousandsOfCommandsWhileTicking) {
    const TimerDelta timers;
    {
        WatchedForm form(path);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        form.SVATimer1->SetInterval(1);
        QWindow* window = form.windowHandle();
        const QPoint middle = form.rect().center();
        Clock& clock = form.TheClock();

        std::mt19937 random(20240611);
        int clicks = 0, resets = 0, ups = 0, downs = 0, wrong = 0;
        std::string firstWrong;
        auto check = [&](bool ok, int op, const char* what) {
            if (ok) return;
            if (++wrong == 1) firstWrong = "command " + std::to_string(op) + ": " + what;
        };
        for (int op = 0; op < 6000; ++op) {
            const unsigned pick = random() % 8;
            if (pick < 4) {
                const bool wasRunning = form.SVATimer1->Enabled();
                QTest::mouseClick(window, Qt::LeftButton, {}, middle);
                ++clicks;
                check(form.SVATimer1->Enabled() != wasRunning, op, "a click did not start or pause");
            } else {
                QAction* entry = pick < 6 ? form.ResetTimer1 : pick == 6 ? form.CountUp1 : form.CountDown1;
                (pick < 6 ? resets : pick == 6 ? ups : downs)++;
                entry->trigger();
                check(!form.SVATimer1->Enabled(), op, "a command left the clock running");
                check(clock.CurrentMs() == (clock.CountingUp() ? 0 : kDuration), op, "a command did not set the start");
                check(form.CountUp1->isChecked() == clock.CountingUp(), op, "the menu shows the wrong direction");
            }
            // Let the ticks that are due come in between some of the commands.
            if (random() % 3 == 0) QTest::qWait(1 + static_cast<int>(random() % 3));
            // Those are few, and on a loaded machine next to none: a tick
            // comes one full Interval after each start, once the worker has
            // armed anew, and one of the run before is dropped. So now and
            // then the clock runs until a tick has come.
            if (op % 500 == 499) {
                if (!form.SVATimer1->Enabled()) {
                    QTest::mouseClick(window, Qt::LeftButton, {}, middle);
                    ++clicks;
                }
                const int ticked = form.ticks;
                check(LoopUntil([&] { return form.ticks > ticked; }), op, "no tick while running");
            }
            check(form.ShowsItsCount(), op, "the display does not show the count");
        }
        EXPECT_EQ(wrong, 0) << "first: " << firstWrong;
        EXPECT_EQ(form.ticksWhilePaused, 0);
        EXPECT_EQ(form.ticksNotShown, 0);
        EXPECT_GE(form.ticks, 12) << "the ticks did not mix with the commands";
        std::cout << clicks << " clicks, " << resets << " resets, " << ups << " Count Up, " << downs << " Count Down, "
                  << form.ticks << " ticks in between\n";

        // Still answering, and counting right.
        form.CountDown1->trigger();
        const int before = form.ticks;
        QTest::mouseClick(window, Qt::LeftButton, {}, middle);
        ASSERT_TRUE(LoopUntil([&] { return form.ticks >= before + 20; }));
        QTest::mouseClick(window, Qt::LeftButton, {}, middle);
        EXPECT_FALSE(form.SVATimer1->Enabled());
        EXPECT_EQ(clock.CurrentMs(), kDuration - kTickStepMs * (form.ticks - before));
        EXPECT_TRUE(form.ShowsItsCount());
    }
    ExpectNothingLeft(timers);
}

// As the program's entry does it: the window is closed, the loop ends, the
// window goes. Closed at many points relative to the ticks, some with a tick
// in flight.
struct CloseCase {
    const char* name;
    std::uint32_t interval;
    int ticksFirst;  // ticks to wait for before closing
    int closeAfterMs;
    int rounds;
    friend void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }
};

class CloseWhileRunningTest : public WindowStressTest, public testing::WithParamInterface<CloseCase> {};

TEST_P(CloseWhileRunningTest, EndsPromptlyAndLeavesNothingBehind) {
    const CloseCase& c = GetParam();
    for (int round = 0; round < c.rounds; ++round) {
        const TimerDelta timers;
        auto* form = new WatchedForm(path);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
        form->SVATimer1->SetInterval(c.interval);
        form->Label1Click(nullptr);
        ASSERT_TRUE(LoopUntil([&] { return form->ticks >= c.ticksFirst; }));

        QElapsedTimer took;
        bool stuck = false;
        QTimer::singleShot(c.closeAfterMs + round, form, [&] {
            took.start();
            form->close();
        });
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [&] {
            stuck = true;
            QApplication::quit();
        });
        watchdog.start(10000);
        EXPECT_EQ(QApplication::exec(), 0);
        ASSERT_FALSE(stuck) << "closing the window did not end the loop";
        delete form;
        EXPECT_LT(took.elapsed(), 2000) << "round " << round;
        ExpectNothingLeft(timers);
    }
}

INSTANTIATE_TEST_SUITE_P(Phases, CloseWhileRunningTest,
                         testing::Values(CloseCase{"BeforeTheFirstTick", 1000, 0, 0, 5},
                                         CloseCase{"MidPeriod", 1000, 1, 500, 2},
                                         CloseCase{"TicksEveryMillisecond", 1, 5, 0, 10},
                                         CloseCase{"TicksEveryFewMilliseconds", 3, 2, 1, 10}),
                         [](const testing::TestParamInfo<CloseCase>& info) { return info.param.name; });

}  // namespace
}  // namespace countdown
