// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

// TPopupMenu: a pop-up menu of TMenuItem entries, which it owns. A chosen
// entry reaches the owner window as WM_COMMAND, which the window hands to
// Dispatch().
//
// Threading: main thread only.
//
// Hazard: Popup() runs the system's modal menu loop; messages (ticks among
// them) keep reaching the owner while it runs, and the chosen entry's
// OnClick runs after it, from WM_COMMAND.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <memory>
#include <vector>

#include "window/win32/MenuItem.h"

namespace countdown {

class TPopupMenu {
public:
    // Throws std::runtime_error with the system's text when the system
    // refuses the menu.
    TPopupMenu();
    ~TPopupMenu();
    TPopupMenu(const TPopupMenu&) = delete;
    TPopupMenu& operator=(const TPopupMenu&) = delete;

    HMENU Handle() const { return FMenu; }
    TMenuItem* Add(const wchar_t* caption, bool radio);
    // Opens the menu at a point on the screen, for owner, and returns when
    // it closes; a chosen entry arrives later as WM_COMMAND. byMouse: the
    // right button chooses too.
    void Popup(HWND owner, POINT at, bool byMouse);
    // WM_COMMAND from the menu: calls the entry's OnClick. False when the
    // command is none of this menu's.
    bool Dispatch(UINT command);

private:
    HMENU FMenu;
    std::vector<std::unique_ptr<TMenuItem>> FItems;
};

}  // namespace countdown
