// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

// The clock's state and commands over fake window parts.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/ScratchDir.h"
#include "clock/Clock.h"

namespace countdown {
namespace {

// Everything the clock does to the window, in order.
using Log = std::vector<std::string>;

class FakeDisplay : public ClockDisplay {
public:
    explicit FakeDisplay(Log& log) : FLog(log) {}
    void SetText(const std::string& text) override {
        Text = text;
        Texts.push_back(text);
        FLog.push_back("text " + text);
    }
    void SetFontSize(std::int32_t points) override {
        FontSize = points;
        FLog.push_back("font " + std::to_string(points));
    }
    std::string Text;
    std::vector<std::string> Texts;
    std::int32_t FontSize = 0;

private:
    Log& FLog;
};

class FakeTicks : public ClockTicks {
public:
    explicit FakeTicks(Log& log) : FLog(log) {}
    bool Enabled() const override { return FEnabled; }
    void SetEnabled(bool value) override {
        FEnabled = value;
        FLog.push_back(value ? "enable" : "pause");
    }

private:
    Log& FLog;
    bool FEnabled = false;
};

// Two radio entries of one group.
class FakeGroup {
public:
    class Entry : public DirectionEntry {
    public:
        Entry(FakeGroup& group, bool& checked) : FGroup(group), FChecked(checked) {}
        void SetChecked(bool value) override {
            if (value) FGroup.Clear();
            FChecked = value;
        }

    private:
        FakeGroup& FGroup;
        bool& FChecked;
    };
    void Clear() { up = down = false; }
    bool up = false;
    bool down = true;  // the stored menu state
    Entry countUp{*this, up};
    Entry countDown{*this, down};
};

std::filesystem::path MakeTempDir() { return testsupport::MakeScratchDir("clock_test"); }

class ClockTest : public testing::Test {
protected:
    ~ClockTest() override { std::filesystem::remove_all(dir); }

    void WriteSettings(const std::string& body) { std::ofstream(settings) << "[Settings]\n" << body; }

    // Start-up as the window does it.
    void Create() { clock.FormCreate(nullptr); }
    void Tick(int n = 1) {
        for (int i = 0; i < n; ++i) clock.SVATimer1Timer(nullptr);
    }

    std::filesystem::path dir = MakeTempDir();
    std::filesystem::path settings = dir / "clock.ini";
    Log log;
    FakeDisplay display{log};
    FakeTicks ticks{log};
    FakeGroup menu;
    Clock clock{{display, ticks, menu.countUp, menu.countDown}, settings.string()};
};

TEST_F(ClockTest, StartUpWithoutSettingsShowsSixMinutesPausedCountingDown) {
    Create();
    EXPECT_EQ(clock.TimeFormat(), "hh : mm : ss");
    EXPECT_FALSE(clock.CountingUp());
    EXPECT_EQ(clock.CurrentMs(), 360000);
    EXPECT_EQ(log, (Log{"pause", "font 80", "text 00 : 06 : 00"}));
    EXPECT_FALSE(ticks.Enabled());
    EXPECT_TRUE(menu.down);
    EXPECT_FALSE(menu.up);
}

TEST_F(ClockTest, ResetPausesReadsSettingsThenShowsTheStartValue) {
    WriteSettings("Duration=1500\nFontsize=40\n");
    Create();
    clock.Label1Click(nullptr);
    log.clear();
    clock.ResetTimer1Click(nullptr);
    EXPECT_EQ(log, (Log{"pause", "font 40", "text 00 : 00 : 01"}));
    EXPECT_EQ(clock.CurrentMs(), 1500);
}

TEST_F(ClockTest, BadFontSizesReachTheDisplayUnchanged) {
    for (const char* size : {"0", "-5", "2147483647", "-2147483648"}) {
        WriteSettings(std::string("Fontsize=") + size + "\n");
        clock.ResetTimer();
        EXPECT_EQ(display.FontSize, std::stoll(size)) << size;
    }
}

TEST_F(ClockTest, CountsDownToZeroAndRestsThere) {
    WriteSettings("Duration=1500\n");
    Create();
    EXPECT_EQ(display.Text, "00 : 00 : 01");
    clock.Label1Click(nullptr);
    std::vector<std::int64_t> seen;
    for (int i = 0; i < 4; ++i) {
        Tick();
        seen.push_back(clock.CurrentMs());
    }
    EXPECT_EQ(seen, (std::vector<std::int64_t>{500, 0, 0, 0}));
    EXPECT_EQ(display.Text, "00 : 00 : 00");
    EXPECT_TRUE(ticks.Enabled());  // reaching the bound stops nothing
}

TEST_F(ClockTest, CountsUpToTheLimitAndNeverPastIt) {
    WriteSettings("Duration=2500\n");
    Create();
    clock.CountUp1Click(nullptr);
    std::vector<std::int64_t> seen{clock.CurrentMs()};
    for (int i = 0; i < 4; ++i) {
        Tick();
        seen.push_back(clock.CurrentMs());
    }
    EXPECT_EQ(seen, (std::vector<std::int64_t>{0, 1000, 2000, 2500, 2500}));
    EXPECT_EQ(display.Text, "00 : 00 : 02");
    for (const auto& text : display.Texts) EXPECT_NE(text, "00 : 00 : 03");
}

TEST_F(ClockTest, CountUpWithZeroDurationStaysAtZero) {
    WriteSettings("Duration=0\n");
    Create();
    clock.CountUp1Click(nullptr);
    Tick(3);
    EXPECT_EQ(clock.CurrentMs(), 0);
}

TEST_F(ClockTest, ClickStartsAndPausesKeepingTheValue) {
    Create();
    clock.Label1Click(nullptr);
    EXPECT_TRUE(ticks.Enabled());
    Tick(2);
    clock.Label1Click(nullptr);
    EXPECT_FALSE(ticks.Enabled());
    EXPECT_EQ(clock.CurrentMs(), 358000);
    clock.Label1Click(nullptr);
    EXPECT_TRUE(ticks.Enabled());
    EXPECT_EQ(clock.CurrentMs(), 358000);
}

TEST_F(ClockTest, DirectionCommandsCheckTheirEntryPauseAndReset) {
    WriteSettings("Duration=5000\n");
    Create();
    clock.Label1Click(nullptr);
    Tick();

    clock.CountUp1Click(nullptr);
    EXPECT_TRUE(clock.CountingUp());
    EXPECT_TRUE(menu.up);
    EXPECT_FALSE(menu.down);
    EXPECT_FALSE(ticks.Enabled());
    EXPECT_EQ(clock.CurrentMs(), 0);
    EXPECT_EQ(clock.LimitMs(), 5000);

    clock.Label1Click(nullptr);
    Tick();
    clock.CountUp1Click(nullptr);  // the same direction again still resets
    EXPECT_EQ(clock.CurrentMs(), 0);
    EXPECT_FALSE(ticks.Enabled());

    clock.CountDown1Click(nullptr);
    EXPECT_FALSE(clock.CountingUp());
    EXPECT_TRUE(menu.down);
    EXPECT_FALSE(menu.up);
    EXPECT_EQ(clock.CurrentMs(), 5000);
    EXPECT_EQ(display.Text, "00 : 00 : 05");
}

TEST_F(ClockTest, SettingsEditsWaitForTheNextReset) {
    WriteSettings("Duration=5000\n");
    Create();
    clock.CountUp1Click(nullptr);
    clock.Label1Click(nullptr);
    WriteSettings("Duration=9000\nFontsize=12\n");
    Tick(7);
    EXPECT_EQ(clock.CurrentMs(), 5000);
    EXPECT_EQ(display.FontSize, 80);
    clock.ResetTimer1Click(nullptr);
    EXPECT_EQ(clock.LimitMs(), 9000);
    EXPECT_EQ(display.FontSize, 12);
}

TEST_F(ClockTest, DaysAreNotShown) {
    WriteSettings("Duration=90000000\n");  // 25 hours
    Create();
    EXPECT_EQ(display.Text, "01 : 00 : 00");
}

// One tick from the start value a duration gives, at the points where 32-bit
// stepping wrapped.
struct StepCase {
    const char* name;
    std::int32_t duration;
    bool up;
    std::int64_t next;
    friend void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }
};

class ClockStepTest : public ClockTest, public testing::WithParamInterface<StepCase> {};

TEST_P(ClockStepTest, StepsIn64BitsWithinTheBounds) {
    const StepCase& c = GetParam();
    WriteSettings("Duration=" + std::to_string(c.duration) + "\n");
    Create();
    if (c.up) clock.CountUp1Click(nullptr);
    Tick();
    EXPECT_EQ(clock.CurrentMs(), c.next);
}

constexpr std::int32_t kI32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kI32Min = std::numeric_limits<std::int32_t>::min();

INSTANTIATE_TEST_SUITE_P(WrapPoints, ClockStepTest,
                         testing::Values(StepCase{"UpTowardsANegativeLimitLandsOnIt", -5000, true, -5000},
                                         StepCase{"UpFromZeroToTheLargestLimitSteps", kI32Max, true, 1000},
                                         StepCase{"DownFromInt32MinLandsOnZero", kI32Min, false, 0},
                                         StepCase{"DownFromMinusOneLandsOnZero", -1, false, 0},
                                         StepCase{"DownFromJustBelowTheOldWrapLandsOnZero", kI32Min + 999, false, 0},
                                         StepCase{"DownFromInt32MaxSteps", kI32Max, false,
                                                  std::int64_t{kI32Max} - 1000}),
                         [](const testing::TestParamInfo<StepCase>& info) { return info.param.name; });

// Counting up to the largest duration takes 2147483 ticks (24 days) to reach
// the tick that used to wrap; the step itself is checked here.
TEST(ClockStep, CountingUpPastTheOld24DayWrapStopsAtTheLimit) {
    EXPECT_EQ(StepUp(2147483000, kI32Max), kI32Max);
    EXPECT_EQ(StepUp(kI32Max, kI32Max), kI32Max);
}

TEST_F(ClockTest, TheLargestDurationShowsItsHoursMinutesAndSeconds) {
    WriteSettings("Duration=2147483647\n");
    Create();
    EXPECT_EQ(display.Text, "20 : 31 : 23");  // 24 days 20:31:23.647
}

TEST_F(ClockTest, TheMostNegativeDurationCountsDownToZeroAtOnce) {
    WriteSettings("Duration=-2147483648\n");
    Create();
    EXPECT_EQ(clock.CurrentMs(), -2147483648LL);
    EXPECT_EQ(display.Text, "00 : 00 : 00");
    Tick();
    EXPECT_EQ(clock.CurrentMs(), 0);
}

}  // namespace
}  // namespace countdown
