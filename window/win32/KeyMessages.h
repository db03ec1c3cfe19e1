// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

// The window's key and context-menu messages, read as the clock's key
// presses.
//
// Threading: pure; no state.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include "clock/KeyCommands.h"

namespace countdown {

// The key press that a WM_KEYDOWN or WM_SYSKEYDOWN describes: vk and lParam
// as the message carries them, shift and control as GetKeyState gave them
// for that message. Alt is the message's context bit (29); auto-repeat its
// previous-state bit (30); VK_RETURN with the extended bit (24) is the
// keypad's Enter.
KeyPress KeyPressFor(WPARAM vk, LPARAM lParam, bool shift, bool control);

// Whether a WM_CONTEXTMENU came from the keyboard (Shift+F10, the Menu key):
// its point, two signed words of lParam, is (-1, -1).
bool ContextMenuByKeyboard(LPARAM lParam);

}  // namespace countdown
