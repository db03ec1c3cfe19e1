// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

// The clock driven by a real tick source, without a toolkit: ticks arrive
// through the main thread's hand-off queue.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <ostream>
#include <string>
#include <thread>

#include "components/SVATimer.h"
#include "platform/MainThread.h"
#include "tests/support/ThreadTestSupport.h"
#include "clock/Clock.h"

namespace countdown {
namespace {

using namespace std::chrono_literals;

class TextDisplay : public ClockDisplay {
public:
    void SetText(const std::string& text) override { Text = text; }
    void SetFontSize(std::int32_t) override {}
    std::string Text;
};

class NoEntry : public DirectionEntry {
public:
    void SetChecked(bool) override {}
};

class ClockTicksTest : public testing::Test {
protected:
    ClockTicksTest() {
        platform::BindMainThread();
        timer.SetInterval(30);
        timer.SetOnTimer([this](platform::TObject* Sender) {
            ++ticks;
            clock.SVATimer1Timer(Sender);
        });
    }

    components::TSVATimer timer{nullptr};
    SVATimerTicks source{&timer};
    TextDisplay display;
    NoEntry up, down;
    // No settings file: 360000 ms.
    Clock clock{{display, source, up, down}, "/nonexistent/countdown-clock-test.ini"};
    int ticks = 0;
};

TEST_F(ClockTicksTest, RunsWhileStartedAndHoldsStillOncePaused) {
    clock.FormCreate(nullptr);
    clock.Label1Click(nullptr);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return ticks >= 3; }, 10s));
    clock.Label1Click(nullptr);
    const auto held = clock.CurrentMs();
    EXPECT_EQ(held, 360000 - 1000 * ticks);
    platform::WaitForHandOffs(150ms);
    platform::WaitForHandOffs(150ms);
    EXPECT_EQ(clock.CurrentMs(), held);
}

TEST_F(ClockTicksTest, AResetWhileRunningPausesAtTheStartValue) {
    clock.FormCreate(nullptr);
    clock.CountUp1Click(nullptr);
    clock.Label1Click(nullptr);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return ticks >= 2; }, 10s));
    clock.ResetTimer1Click(nullptr);
    EXPECT_FALSE(timer.Enabled());
    EXPECT_EQ(clock.CurrentMs(), 0);
    platform::WaitForHandOffs(150ms);
    platform::WaitForHandOffs(150ms);
    EXPECT_EQ(clock.CurrentMs(), 0);
    EXPECT_EQ(display.Text, "00 : 00 : 00");
}

// A command that pauses the clock drops a tick already waiting for the main
// thread: nothing steps the count after the command.
struct PausingCommand {
    const char* name;
    void (Clock::*command)(platform::TObject*);
    bool countUp;  // the direction before the command
    std::int64_t startMs;
    const char* text;
    friend void PrintTo(const PausingCommand& c, std::ostream* os) { *os << c.name; }
};

class ClockTickDropTest : public ClockTicksTest, public testing::WithParamInterface<PausingCommand> {};

TEST_P(ClockTickDropTest, AWaitingTickIsDroppedByTheCommand) {
    const PausingCommand& c = GetParam();
    std::atomic<int> wakes{0};
    platform::SetMainThreadWakeHandler([&] { ++wakes; });
    clock.FormCreate(nullptr);
    if (c.countUp) clock.CountUp1Click(nullptr);
    clock.Label1Click(nullptr);
    // Not serving hand-offs: the first tick waits for the main thread.
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (wakes.load() == 0 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(2ms);
    ASSERT_GT(wakes.load(), 0) << "no tick came";

    (clock.*c.command)(nullptr);
    platform::WaitForHandOffs(100ms);
    platform::WaitForHandOffs(100ms);
    platform::SetMainThreadWakeHandler({});
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(clock.CurrentMs(), c.startMs);
    EXPECT_EQ(display.Text, c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, ClockTickDropTest,
    testing::Values(PausingCommand{"ResetCountingDown", &Clock::ResetTimer1Click, false, 360000, "00 : 06 : 00"},
                    PausingCommand{"ResetCountingUp", &Clock::ResetTimer1Click, true, 0, "00 : 00 : 00"},
                    PausingCommand{"CountUp", &Clock::CountUp1Click, false, 0, "00 : 00 : 00"},
                    PausingCommand{"CountDown", &Clock::CountDown1Click, true, 360000, "00 : 06 : 00"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace countdown
