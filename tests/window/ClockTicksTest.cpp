// The clock driven by a real tick source, without a toolkit: ticks arrive
// through the main thread's hand-off queue.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "components/SVATimer.h"
#include "platform/MainThread.h"
#include "window/Clock.h"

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

// Serves hand-offs until done() holds or the deadline passes.
template <class Done>
bool ServeUntil(Done done, std::chrono::milliseconds limit = 10s) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        platform::WaitForHandOffs(20ms);
    }
    return true;
}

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
    SVATimerTicks source{timer};
    TextDisplay display;
    NoEntry up, down;
    // No settings file: 360000 ms.
    Clock clock{{display, source, up, down}, "/nonexistent/countdown-clock-test.ini"};
    int ticks = 0;
};

TEST_F(ClockTicksTest, RunsWhileStartedAndHoldsStillOncePaused) {
    clock.FormCreate(nullptr);
    clock.Label1Click(nullptr);
    ASSERT_TRUE(ServeUntil([&] { return ticks >= 3; }));
    clock.Label1Click(nullptr);
    const auto held = clock.CurrentMs;
    EXPECT_EQ(held, 360000 - 1000 * ticks);
    platform::WaitForHandOffs(150ms);
    platform::WaitForHandOffs(150ms);
    EXPECT_EQ(clock.CurrentMs, held);
}

TEST_F(ClockTicksTest, AResetWhileRunningPausesAtTheStartValue) {
    clock.FormCreate(nullptr);
    clock.CountUp1Click(nullptr);
    clock.Label1Click(nullptr);
    ASSERT_TRUE(ServeUntil([&] { return ticks >= 2; }));
    clock.ResetTimer1Click(nullptr);
    EXPECT_FALSE(timer.Enabled());
    EXPECT_EQ(clock.CurrentMs, 0);
    platform::WaitForHandOffs(150ms);
    platform::WaitForHandOffs(150ms);
    EXPECT_EQ(clock.CurrentMs, 0);
    EXPECT_EQ(display.Text, "00 : 00 : 00");
}

}  // namespace
}  // namespace countdown
