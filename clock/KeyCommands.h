// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

// The keyboard's share of the window's commands, with no toolkit: each
// window turns its own key events into a Key and asks what to do. A key
// never has a command of its own: StartPause goes to the same handler as a
// left click on the display (Label1Click), OpenMenu opens PopupMenu1 at the
// centre of the display, as a right click opens it at the pointer.
//
// Threading: pure; no state.
#pragma once

namespace countdown {

enum class Key { Other, Space, Return, Enter, Menu, F10 };

enum class KeyCommand { None, StartPause, OpenMenu };

struct KeyPress {
    Key key = Key::Other;
    bool shift = false;
    bool control = false;
    bool alt = false;
    // A press that the keyboard's auto-repeat made while the key is held.
    bool autoRepeat = false;
};

// Space, Return and the keypad's Enter start or pause, once per press: a
// held key's auto-repeat does nothing. The Menu key and Shift+F10 open the
// menu. Any other key, or one of these with Ctrl or Alt held, does nothing.
KeyCommand CommandForKey(const KeyPress& press);

}  // namespace countdown
