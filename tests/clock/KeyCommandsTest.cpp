// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

// The keyboard's commands, without a toolkit: which presses start or pause,
// which open the menu, and which do nothing.
#include <gtest/gtest.h>

#include <ostream>

#include "clock/KeyCommands.h"

namespace countdown {
namespace {

struct KeyCase {
    const char* name;
    KeyPress press;
    KeyCommand expected;
    friend void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }
};

KeyPress Plain(Key key) { return {key}; }
KeyPress Shift(Key key) { return {key, true}; }
KeyPress Control(Key key) { return {key, false, true}; }
KeyPress Alt(Key key) { return {key, false, false, true}; }
KeyPress Repeated(KeyPress press) {
    press.autoRepeat = true;
    return press;
}

class KeyCommandTest : public testing::TestWithParam<KeyCase> {};

TEST_P(KeyCommandTest, PressGivesItsCommand) {
    const KeyCase& c = GetParam();
    EXPECT_EQ(CommandForKey(c.press), c.expected);
}

constexpr KeyCommand kStartPause = KeyCommand::StartPause;
constexpr KeyCommand kOpenMenu = KeyCommand::OpenMenu;
constexpr KeyCommand kNone = KeyCommand::None;

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyCommandTest,
    testing::Values(
        // Start or pause, as a left click does.
        KeyCase{"Space", Plain(Key::Space), kStartPause}, KeyCase{"Return", Plain(Key::Return), kStartPause},
        KeyCase{"KeypadEnter", Plain(Key::Enter), kStartPause},
        // A held key toggles once: its repeats do nothing.
        KeyCase{"SpaceHeld", Repeated(Plain(Key::Space)), kNone},
        KeyCase{"ReturnHeld", Repeated(Plain(Key::Return)), kNone},
        KeyCase{"EnterHeld", Repeated(Plain(Key::Enter)), kNone},
        // The two keyboard ways to the context menu.
        KeyCase{"MenuKey", Plain(Key::Menu), kOpenMenu}, KeyCase{"ShiftMenuKey", Shift(Key::Menu), kOpenMenu},
        KeyCase{"ShiftF10", Shift(Key::F10), kOpenMenu}, KeyCase{"MenuKeyHeld", Repeated(Plain(Key::Menu)), kNone},
        KeyCase{"ShiftF10Held", Repeated(Shift(Key::F10)), kNone},
        // Everything else is left alone.
        KeyCase{"F10Alone", Plain(Key::F10), kNone}, KeyCase{"ShiftSpace", Shift(Key::Space), kNone},
        KeyCase{"ShiftReturn", Shift(Key::Return), kNone}, KeyCase{"ControlSpace", Control(Key::Space), kNone},
        KeyCase{"AltReturn", Alt(Key::Return), kNone}, KeyCase{"AltSpace", Alt(Key::Space), kNone},
        KeyCase{"ControlMenuKey", Control(Key::Menu), kNone},
        KeyCase{"ControlShiftF10", KeyPress{Key::F10, true, true}, kNone},
        KeyCase{"AltShiftF10", KeyPress{Key::F10, true, false, true}, kNone},
        KeyCase{"OtherKey", Plain(Key::Other), kNone}, KeyCase{"ShiftOtherKey", Shift(Key::Other), kNone}),
    [](const testing::TestParamInfo<KeyCase>& info) { return info.param.name; });

}  // namespace
}  // namespace countdown
