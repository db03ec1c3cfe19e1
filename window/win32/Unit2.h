// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

// The program's one window, as a plain Win32 window: a black form whose
// whole client area is the time display Label1, with the right-click menu
// PopupMenu1. The clock, its tick source, the title-bar toggle and the
// handlers are the form every window shares (clock/ClockForm.h); this window
// turns its messages into those handlers.
//
// Threading: main thread only. SVATimer1 reaches the window only through its
// hand-off to the main thread, which the window runs when WM_NULL reaches it
// (window/win32/Application.h, HandOffPump).
//
// Hazards:
// - Closing the window (WM_CLOSE) ends SVATimer1, waiting for its worker,
//   before the window goes; from then on the clock's commands find no tick
//   source and do nothing to it.
// - Messages reach the window while it is still being made (WM_SIZE from
//   sizing the client area) and while a failed construction unwinds; the
//   handlers look for Label1 and PopupMenu1 before they use them.
// - Screen readers hear Label1's time again from ClockChanged, which the
//   form's Label1Click, ResetTimer1Click, CountUp1Click and CountDown1Click
//   call: a window derived from this one that replaces one of them must
//   call the form's.
// - TrackPopupMenu runs a modal loop: ticks keep arriving (WM_NULL) while
//   the menu is open, and the chosen entry's handler runs after the loop,
//   from WM_COMMAND.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <memory>
#include <string>

#include "clock/ClockForm.h"
#include "clock/Settings.h"
#include "window/win32/DisplayHint.h"
#include "window/win32/DisplayLabel.h"
#include "window/win32/MenuItem.h"
#include "window/win32/PopupMenu.h"
#include "window/win32/Win32Form.h"

namespace countdown {

class TForm2 : public Win32Form, public ClockForm {
public:
    // settingsPath: the settings file read at every reset; by default the
    // one beside the executable.
    explicit TForm2(std::string settingsPath = SettingsPath());
    ~TForm2() override;

    std::unique_ptr<TDisplayLabel> Label1;
    std::unique_ptr<TPopupMenu> PopupMenu1;
    TMenuItem* Showwindow1 = nullptr;
    TMenuItem* ResetTimer1 = nullptr;
    TMenuItem* CountUp1 = nullptr;
    TMenuItem* CountDown1 = nullptr;

    // The hint's tooltip: null until the pointer first moves over Label1.
    HWND Hint() const { return FHint ? FHint->Handle() : nullptr; }

    void Show(int how);

protected:
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PopupMenu1AtCentre() override;
    // Has Label1 announce its text to screen readers, however the change was
    // reached (click, key or menu). A tick announces nothing: a screen reader
    // would read out every second.
    void ClockChanged(ClockChange change) override;

private:
    void SizeForDpi(int dpi, const POINT* topLeft);
    void CreateLabel(int dpi);
    void CreateMenu();
    void CreateHint();
    TMenuItem* AddEntry(const MenuEntry& entry);
    bool OnKey(WPARAM vk, LPARAM lParam);
    void OnContextMenu(LPARAM lParam);
    void FillBackground(HDC dc);

    std::unique_ptr<TDisplayHint> FHint;
    // The key whose release belongs to a key press this window handled.
    WPARAM FAnsweredKey = 0;
};

}  // namespace countdown
