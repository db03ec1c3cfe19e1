// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

#include "window/win32/MenuItem.h"

namespace countdown {

bool TMenuItem::Checked() const { return (GetMenuState(FMenu, FCommand, MF_BYCOMMAND) & MF_CHECKED) != 0; }

void TMenuItem::SetChecked(bool value) {
    if (value && FRadio)
        CheckMenuRadioItem(FMenu, GroupFirst, GroupLast, FCommand, MF_BYCOMMAND);
    else
        CheckMenuItem(FMenu, FCommand, MF_BYCOMMAND | (value ? MF_CHECKED : MF_UNCHECKED));
}

}  // namespace countdown
