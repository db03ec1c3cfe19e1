// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

// TMenuItem: one entry of a TPopupMenu, and one of the clock's direction
// entries when it is a radio entry. Radio entries of one menu form one
// group: checking one clears the others.
//
// Threading: main thread only.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <functional>

#include "clock/Clock.h"

namespace countdown {

class TMenuItem : public DirectionEntry {
public:
    TMenuItem(HMENU menu, UINT command, bool radio) : FMenu(menu), FCommand(command), FRadio(radio) {}
    UINT Command() const { return FCommand; }
    bool Radio() const { return FRadio; }
    bool Checked() const;
    void SetChecked(bool value) override;
    std::function<void()> OnClick;
    // The command ids of the menu's radio group.
    UINT GroupFirst = 0;
    UINT GroupLast = 0;

private:
    HMENU FMenu;
    UINT FCommand;
    bool FRadio;
};

}  // namespace countdown
