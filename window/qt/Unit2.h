// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

// The program's one window, in Qt: a black form whose whole client area is
// the time display Label1, with the right-click menu PopupMenu1. The clock,
// its tick source, the title-bar toggle and the handlers are the form every
// window shares (clock/ClockForm.h); this window turns Qt's events into
// those handlers.
//
// Threading: main thread only. The form must live inside a running
// HandOffPump (window/qt/Application.h) for ticks to arrive.
//
// Hazard: the window ends SVATimer1 (and waits for its worker) before
// anything else of it goes, so no tick reaches a half-destroyed display.
#pragma once

#include <cstdint>
#include <string>

#include "clock/ClockForm.h"
#include "clock/Settings.h"
#include "window/qt/Accessibility.h"
#include "window/qt/DisplayLabel.h"
#include "window/qt/MenuItem.h"
#include "window/qt/PopupMenu.h"
#include "window/qt/QtForm.h"

namespace countdown {

class TForm2 : public QtForm, public ClockForm {
    Q_OBJECT

public:
    // settingsPath: the settings file read at every reset; by default the
    // one beside the executable.
    explicit TForm2(std::string settingsPath = SettingsPath());
    ~TForm2() override;

    TDisplayLabel* Label1 = nullptr;
    TPopupMenu* PopupMenu1 = nullptr;
    TMenuItem* Showwindow1 = nullptr;
    TMenuItem* ResetTimer1 = nullptr;
    TMenuItem* CountUp1 = nullptr;
    TMenuItem* CountDown1 = nullptr;
    // What screen readers are told a change with (window/qt/Accessibility.h).
    Notification* Notification1 = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;
    // Space, Return and Enter start or pause through Label1Click; the Menu
    // key and Shift+F10 open PopupMenu1 at the centre of the display.
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void PopupMenu1AtCentre() override;
    // Tells screen readers of the change, once, on Label1.
    void ClockChanged(ClockChange change) override;

private:
    // scale: the client size's to the design's.
    void CreateLabel(double scale);
    void CreateMenu();
    // Opens PopupMenu1 with its corner at a point of Label1.
    void PopupMenu1At(const QPoint& labelPoint);
    TMenuItem* AddEntry(const MenuEntry& entry, QActionGroup* radioGroup);

    // The last key released, and when (the platform's event time; 0 when it
    // gives none). X11 may hand a held key's repeats over as a release and a
    // press of the same time that Qt does not always mark as auto-repeat.
    int FReleasedKey = 0;
    std::uint64_t FReleasedAt = 0;
};

}  // namespace countdown
