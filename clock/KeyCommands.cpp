// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

#include "clock/KeyCommands.h"

namespace countdown {

KeyCommand CommandForKey(const KeyPress& press) {
    if (press.control || press.alt) return KeyCommand::None;
    switch (press.key) {
    case Key::Space:
    case Key::Return:
    case Key::Enter:
        if (press.shift || press.autoRepeat) return KeyCommand::None;
        return KeyCommand::StartPause;
    case Key::Menu:
        return press.autoRepeat ? KeyCommand::None : KeyCommand::OpenMenu;
    case Key::F10:
        return press.shift && !press.autoRepeat ? KeyCommand::OpenMenu : KeyCommand::None;
    case Key::Other:
        break;
    }
    return KeyCommand::None;
}

}  // namespace countdown
