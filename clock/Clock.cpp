// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

#include "clock/Clock.h"

#include <algorithm>
#include <limits>

#include "components/SVATimer.h"
#include "clock/Settings.h"
#include "clock/TimeText.h"

namespace countdown {

namespace {
constexpr const char* kFormat = "hh : mm : ss";
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
}  // namespace

bool SVATimerTicks::Enabled() const { return FTimer != nullptr && FTimer->Enabled(); }

void SVATimerTicks::SetEnabled(bool value) {
    if (FTimer != nullptr) FTimer->SetEnabled(value);
}

std::int64_t StepUp(std::int64_t currentMs, std::int64_t limitMs) {
    const std::int64_t next = currentMs > kMax - kTickStepMs ? kMax : currentMs + kTickStepMs;
    return std::min(next, limitMs);
}

std::int64_t StepDown(std::int64_t currentMs) {
    const std::int64_t next = currentMs < kMin + kTickStepMs ? kMin : currentMs - kTickStepMs;
    return std::max<std::int64_t>(next, 0);
}

Clock::Clock(Parts parts, std::string settingsPath) : F(parts), FSettingsPath(std::move(settingsPath)) {}

void Clock::Show() { F.Display.SetText(time2str(FCurrentMs, FTimeFormat)); }

void Clock::FormCreate(platform::TObject*) {
    FTimeFormat = kFormat;
    FCountingUp = false;
    ResetTimer();
}

void Clock::ResetTimer() {
    F.Ticks.SetEnabled(false);
    const ClockSettings settings = ReadClockSettings(FSettingsPath);
    F.Display.SetFontSize(settings.fontSize);
    if (FCountingUp) {
        FCurrentMs = 0;
        FLimitMs = settings.durationMs;
    } else {
        FCurrentMs = settings.durationMs;
    }
    Show();
}

void Clock::SVATimer1Timer(platform::TObject*) {
    FCurrentMs = FCountingUp ? StepUp(FCurrentMs, FLimitMs) : StepDown(FCurrentMs);
    Show();
}

void Clock::CountUp1Click(platform::TObject*) {
    F.CountUp.SetChecked(true);
    FCountingUp = true;
    ResetTimer();
}

void Clock::CountDown1Click(platform::TObject*) {
    F.CountDown.SetChecked(true);
    FCountingUp = false;
    ResetTimer();
}

void Clock::ResetTimer1Click(platform::TObject*) { ResetTimer(); }

void Clock::Label1Click(platform::TObject*) { F.Ticks.SetEnabled(!F.Ticks.Enabled()); }

}  // namespace countdown
