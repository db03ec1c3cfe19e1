// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

// What screen readers are told of the clock, with no toolkit: the display's
// hint and the keys beside it, and the text spoken once when the clock
// starts, pauses, resets or changes direction. Every window says the same.
//
// Threading: pure; no state.
#pragma once

#include <string>

namespace countdown {

// The display's hint (its tooltip), as the form's design gives it.
inline constexpr const char* kDisplayHint = "Left click to Start - Right click for Menu";
// What the keys do (clock/KeyCommands.h), for readers that cannot see the hint.
inline constexpr const char* kKeysHint =
    "Space, Return or Enter start and pause the clock; the Menu key or Shift+F10 opens the menu.";

// The hint, then the keys: a screen reader's description of the window and
// of its display.
std::string AccessibleHint();

// A change that a screen reader is told of once. A tick is none: a reader
// would speak every second.
enum class ClockChange { Started, Paused, Reset, CountingUp, CountingDown };

// The announcement text for a change; shown: the display's text once the change is
// made. "running", "paused at 00 : 05 : 55", "reset to 00 : 06 : 00",
// "counting up from 00 : 00 : 00", "counting down from 00 : 06 : 00".
std::string ChangeAnnouncement(ClockChange change, const std::string& shown);

}  // namespace countdown
