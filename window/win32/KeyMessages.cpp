// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

#include "window/win32/KeyMessages.h"

#include <windowsx.h>

namespace countdown {

bool ContextMenuByKeyboard(LPARAM lParam) { return GET_X_LPARAM(lParam) == -1 && GET_Y_LPARAM(lParam) == -1; }

KeyPress KeyPressFor(WPARAM vk, LPARAM lParam, bool shift, bool control) {
    KeyPress press;
    switch (vk) {
    case VK_SPACE:
        press.key = Key::Space;
        break;
    case VK_RETURN:
        press.key = (lParam & (1L << 24)) ? Key::Enter : Key::Return;
        break;
    case VK_APPS:
        press.key = Key::Menu;
        break;
    case VK_F10:
        press.key = Key::F10;
        break;
    default:
        press.key = Key::Other;
        break;
    }
    press.shift = shift;
    press.control = control;
    press.alt = (lParam & (1L << 29)) != 0;
    press.autoRepeat = (lParam & (1L << 30)) != 0;
    return press;
}

}  // namespace countdown
