// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

// The clock: what it holds, how a tick moves it and what each command does
// to it. It reaches the window only through three small interfaces (the
// display, the tick source and the two direction entries), so it runs the
// same behind a real window and behind test fakes.
//
// Threading: main thread only. Ticks arrive on the main thread through the
// tick source's hand-off; commands come from window events.
//
// Running or paused is not state of the clock: it is the tick source's
// Enabled. A reset always pauses first, so a tick that was already waiting
// for the main thread when the reset began is dropped by the tick source.
//
// The operations carry the names of the form's event handlers that call
// them (clock/ClockForm.h). What each one is to the user:
//   FormCreate        the window opens: count down, from the settings
//   Label1Click       a left click on the display (or Space, Return,
//                     Enter): start, or pause
//   SVATimer1Timer    one tick of the running clock: one second more or less
//   ResetTimer1Click  "Reset Timer": pause, reread the settings, start over
//   CountUp1Click     "Count Up": count up from 0 to the duration, paused
//   CountDown1Click   "Count Down": count down from the duration, paused
#pragma once

#include <cstdint>
#include <string>

#include "platform/Component.h"

namespace components {
class TSVATimer;
}

namespace countdown {

// The time display: its text, and its font size in points.
class ClockDisplay {
public:
    virtual ~ClockDisplay() = default;
    virtual void SetText(const std::string& text) = 0;
    // Any 32-bit value can arrive here, as the settings file gave it.
    virtual void SetFontSize(std::int32_t points) = 0;
};

// The source of ticks; Enabled is the clock's running/paused state.
class ClockTicks {
public:
    virtual ~ClockTicks() = default;
    virtual bool Enabled() const = 0;
    virtual void SetEnabled(bool value) = 0;
};

// One entry of a radio group: checking it clears the other entries.
class DirectionEntry {
public:
    virtual ~DirectionEntry() = default;
    virtual void SetChecked(bool value) = 0;
};

// ClockTicks over a TSVATimer. Without one (before it is made, or once it has
// gone) the clock reads as paused and cannot be started.
class SVATimerTicks : public ClockTicks {
public:
    explicit SVATimerTicks(components::TSVATimer* timer = nullptr) : FTimer(timer) {}
    void SetTimer(components::TSVATimer* timer) { FTimer = timer; }
    bool Enabled() const override;
    void SetEnabled(bool value) override;

private:
    components::TSVATimer* FTimer;
};

inline constexpr std::int64_t kTickStepMs = 1000;

// One step of the count, in 64-bit arithmetic: up to the smaller of
// current + 1000 and limit, down to the larger of current - 1000 and 0.
std::int64_t StepUp(std::int64_t currentMs, std::int64_t limitMs);
std::int64_t StepDown(std::int64_t currentMs);

class Clock {
public:
    struct Parts {
        ClockDisplay& Display;
        ClockTicks& Ticks;
        DirectionEntry& CountUp;
        DirectionEntry& CountDown;
    };
    // settingsPath: the settings file read at every reset.
    Clock(Parts parts, std::string settingsPath);

    // State, as the display and the commands see it; only ticks and
    // commands change it.
    std::int64_t CurrentMs() const { return FCurrentMs; }  // the value the display shows
    std::int64_t LimitMs() const { return FLimitMs; }      // count-up end value (the configured duration)
    bool CountingUp() const { return FCountingUp; }
    const std::string& TimeFormat() const { return FTimeFormat; }  // empty until FormCreate

    const std::string& SettingsFile() const { return FSettingsPath; }

    void FormCreate(platform::TObject* Sender);
    // Pause, reread the settings, set the count to its start value, show it.
    void ResetTimer();
    void SVATimer1Timer(platform::TObject* Sender);
    void CountUp1Click(platform::TObject* Sender);
    void CountDown1Click(platform::TObject* Sender);
    void ResetTimer1Click(platform::TObject* Sender);
    // Start or pause.
    void Label1Click(platform::TObject* Sender);

private:
    void Show();

    Parts F;
    std::string FSettingsPath;
    std::int64_t FCurrentMs = 0;
    std::int64_t FLimitMs = 0;
    bool FCountingUp = false;
    std::string FTimeFormat;
};

}  // namespace countdown
