// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

// ClockForm: the clock's form, written once for every window of the clock.
// It owns the clock, the tick source SVATimer1, the title-bar toggle
// Titlebar1 and the "Show Window" command, and it holds the form's event
// handlers under the names the form's design gives them. A window derives
// from its toolkit's form and from ClockForm, and supplies only what is its
// own: the display Label1, the menu PopupMenu1 and its entries, and the
// turning of its toolkit's events into these handlers.
//
// Usage, in a window of some toolkit:
//
//   class TForm2 : public ToolkitForm, public ClockForm {
//   public:
//       TForm2(std::string settingsPath) : ToolkitForm(nullptr), ClockForm(this) {
//           Label1 = ...;                    // a ClockDisplay
//           CountUp1 = AddEntry(kCountUp1);  // each entry runs Run(entry.handler)
//           ...
//           Open({*Label1, *CountUp1, *CountDown1}, std::move(settingsPath));
//       }
//       ~TForm2() override { StopTicks(); }
//       // a left click:  Run(&ClockForm::Label1Click);
//       // a key press:   KeyPressed(press), which may call PopupMenu1AtCentre()
//   };
//
// Threading: main thread only. SVATimer1's ticks reach SVATimer1Timer on the
// main thread, through its hand-off; the window must run the main thread's
// hand-offs (platform/MainThread.h) for them to arrive.
//
// Hazards:
// - Events run their handler through Run(): an exception that escapes one
//   shows the error box, and the program carries on.
// - The window ends the ticks (StopTicks, which waits for SVATimer1's worker)
//   first thing in its destructor, or when its window closes, before any of
//   its own parts go: no tick may reach a display that is gone. From then on
//   the clock cannot be started and a reset leaves the ticks alone.
// - Open() runs FormCreate, which reads the settings and shows the time on
//   the display; the display and the entries must exist by then.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "clock/Announcements.h"
#include "clock/Clock.h"
#include "clock/KeyCommands.h"
#include "clock/ShowWindow.h"
#include "platform/Component.h"

namespace platform {
class TForm;
}
namespace components {
class TSVATimer;
class TTitlebar;
}  // namespace components

namespace countdown {

class ClockForm {
public:
    ClockForm(const ClockForm&) = delete;
    ClockForm& operator=(const ClockForm&) = delete;

    components::TSVATimer* SVATimer1 = nullptr;  // owned by the form; null once the ticks have ended
    components::TTitlebar* Titlebar1 = nullptr;  // owned by the form

    Clock& TheClock() { return *FClock; }

    // The event handlers. All but FormCreate are virtual, so that a derived
    // window (a test's) can replace them.
    void FormCreate(platform::TObject* Sender);
    virtual void Label1Click(platform::TObject* Sender);
    virtual void SVATimer1Timer(platform::TObject* Sender);
    virtual void Showwindow1Click(platform::TObject* Sender);
    virtual void ResetTimer1Click(platform::TObject* Sender);
    virtual void CountUp1Click(platform::TObject* Sender);
    virtual void CountDown1Click(platform::TObject* Sender);

    using Handler = void (ClockForm::*)(platform::TObject* Sender);

    // The entries of PopupMenu1, in the menu's order. Radio entries form one
    // group, of which one is checked.
    struct MenuEntry {
        const char* name;
        const char* caption;
        bool radio;
        Handler handler;
    };
    static const MenuEntry kShowwindow1;
    static const MenuEntry kResetTimer1;
    static const MenuEntry kCountUp1;
    static const MenuEntry kCountDown1;

    // Runs a handler as the form's events do, with the form as Sender,
    // inside Guarded().
    void Run(Handler handler);

    // A key press on the window: Space, Return and Enter run Label1Click;
    // the Menu key and Shift+F10 open PopupMenu1 at the display's centre.
    // False when the key is none of the clock's.
    bool KeyPressed(const KeyPress& press);

protected:
    // form: the window's toolkit form (the window itself), which owns
    // SVATimer1 and Titlebar1; never null.
    explicit ClockForm(platform::TForm* form);
    virtual ~ClockForm();

    // What the window supplies to the clock.
    struct Parts {
        ClockDisplay& Display;
        DirectionEntry& CountUp;
        DirectionEntry& CountDown;
    };
    // Gives the clock its parts, checks "Count Down" and runs FormCreate.
    // settingsPath: the settings file read at every reset.
    void Open(Parts parts, std::string settingsPath);

    // Ends SVATimer1, waiting for its worker; the form is destroying from
    // then on. Does nothing the second time.
    void StopTicks();

    // Opens PopupMenu1 at the centre of the display (the keyboard's way).
    virtual void PopupMenu1AtCentre() = 0;

    // Called after a start, a pause, a reset or a change of direction, once
    // the clock shows its new state; never for a tick. A window tells
    // screen readers here (ChangeAnnouncement gives the text). Does nothing
    // by default.
    virtual void ClockChanged(ClockChange change) { (void)change; }

    // The announcement text for a change, with the time the display shows now.
    std::string ChangeAnnouncement(ClockChange change) const;

private:
    platform::TForm& FForm;
    SVATimerTicks FTicks;
    std::optional<Clock> FClock;
    ShowWindowCommand FShowWindow;
};

}  // namespace countdown
