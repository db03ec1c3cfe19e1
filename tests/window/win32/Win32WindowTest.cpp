// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>

#include <string>

#include "platform/Form.h"
#include "clock/KeyCommands.h"
#include "window/win32/KeyMessages.h"
#include "window/win32/Scaling.h"
#include "window/win32/Win32Form.h"
#include "tests/support/RowNames.h"

namespace countdown {
namespace {

constexpr LPARAM kExtended = 1L << 24;
constexpr LPARAM kAltDown = 1L << 29;
constexpr LPARAM kRepeat = 1L << 30;

// A key message as the window gets it, all the way to its command.
struct KeyRow {
    const char* name;
    WPARAM vk;
    LPARAM lParam;
    bool shift;
    bool control;
    KeyCommand expected;
};
using testsupport::PrintTo;

class KeyMessages : public ::testing::TestWithParam<KeyRow> {};

TEST_P(KeyMessages, ReachTheirCommand) {
    const KeyRow& row = GetParam();
    EXPECT_EQ(CommandForKey(KeyPressFor(row.vk, row.lParam, row.shift, row.control)), row.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Win32, KeyMessages,
    ::testing::Values(
        KeyRow{"Space", VK_SPACE, 0x00390001, false, false, KeyCommand::StartPause},
        KeyRow{"Return", VK_RETURN, 0x001C0001, false, false, KeyCommand::StartPause},
        KeyRow{"KeypadEnter", VK_RETURN, 0x001C0001 | kExtended, false, false, KeyCommand::StartPause},
        KeyRow{"SpaceHeldDown", VK_SPACE, 0x00390001 | kRepeat, false, false, KeyCommand::None},
        KeyRow{"ReturnHeldDown", VK_RETURN, 0x001C0001 | kRepeat, false, false, KeyCommand::None},
        KeyRow{"AltSpaceIsTheSystemMenus", VK_SPACE, 0x00390001 | kAltDown, false, false, KeyCommand::None},
        KeyRow{"CtrlReturn", VK_RETURN, 0x001C0001, false, true, KeyCommand::None},
        KeyRow{"ShiftSpace", VK_SPACE, 0x00390001, true, false, KeyCommand::None},
        KeyRow{"MenuKey", VK_APPS, 0x015D0001 | kExtended, false, false, KeyCommand::OpenMenu},
        KeyRow{"MenuKeyHeldDown", VK_APPS, 0x015D0001 | kExtended | kRepeat, false, false, KeyCommand::None},
        // F10 arrives as WM_SYSKEYDOWN without the Alt bit.
        KeyRow{"ShiftF10", VK_F10, 0x00440001, true, false, KeyCommand::OpenMenu},
        KeyRow{"F10Alone", VK_F10, 0x00440001, false, false, KeyCommand::None},
        KeyRow{"AltShiftF10", VK_F10, 0x00440001 | kAltDown, true, false, KeyCommand::None},
        KeyRow{"Letter", 'A', 0x001E0001, false, false, KeyCommand::None}),
    [](const ::testing::TestParamInfo<KeyRow>& info) { return std::string(info.param.name); });

// The menu's point: (-1, -1) from the keyboard however wide LPARAM is, and
// a real point elsewhere, negative ones included (a screen left of or above
// the first).
TEST(ContextMenu, KeyboardIsMinusOneInBothWordsOnly) {
    const struct {
        const char* name;
        LPARAM lParam;
        bool keyboard;
    } rows[] = {
        {"minus one", -1, true},
        {"both words 0xFFFF, upper half clear", static_cast<LPARAM>(0xFFFFFFFFu), true},
        {"origin", 0, false},
        {"a point", MAKELPARAM(400, 110), false},
        {"x -1 only", MAKELPARAM(-1, 110), false},
        {"y -1 only", MAKELPARAM(400, -1), false},
        {"left of the first screen", MAKELPARAM(-300, 200), false},
    };
    for (const auto& row : rows) EXPECT_EQ(ContextMenuByKeyboard(row.lParam), row.keyboard) << row.name;
}

// The caption and the frame follow the density asked for, not the system's:
// a window on a screen of twice the density gets about twice of each.
TEST(PerScreenDensity, CaptionAndFrameScaleWithTheDensityAskedFor) {
    const int caption96 = CaptionHeightAt(96);
    const int caption192 = CaptionHeightAt(192);
    ASSERT_GT(caption96, 0);
    EXPECT_NEAR(caption192, 2 * caption96, 2) << caption96 << " at 96 dpi";
    const DWORD style = WS_CAPTION | WS_THICKFRAME | WS_SYSMENU;
    const RECT at96 = OuterRectFor({814, 220}, style, WS_EX_WINDOWEDGE, 96);
    const RECT at192 = OuterRectFor({814, 220}, style, WS_EX_WINDOWEDGE, 192);
    const int frame96 = (at96.right - at96.left) - 814;
    const int frame192 = (at192.right - at192.left) - 814;
    const int top96 = -at96.top;
    const int top192 = -at192.top;
    EXPECT_GT(frame192, frame96);
    EXPECT_NEAR(top192, 2 * top96, 4) << top96 << " above the client area at 96 dpi";
}

TEST(Win32Form, WritesTheBorderStylesBitsAndKeepsTheWindowsOwn) {
    const DWORD own = WS_VISIBLE | WS_CLIPCHILDREN | WS_MAXIMIZE;
    const DWORD framed = Win32Form::WindowStyleFor(platform::TForm::StyleFor(platform::bsSizeable), own | WS_POPUP);
    EXPECT_EQ(framed, own | WS_CAPTION | WS_THICKFRAME | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX);
    const DWORD frameless = Win32Form::WindowStyleFor(platform::TForm::StyleFor(platform::bsNone), framed);
    EXPECT_EQ(frameless, own | WS_POPUP);
    // The title-bar toggle's word: caption gone, thin border and sizing frame kept.
    const DWORD untitled = Win32Form::WindowStyleFor((framed & ~WS_CAPTION) | WS_BORDER, framed);
    EXPECT_EQ(untitled, own | WS_BORDER | WS_THICKFRAME | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX);
    EXPECT_EQ(Win32Form::ExStyleFor(frameless, WS_EX_APPWINDOW | WS_EX_WINDOWEDGE), DWORD(WS_EX_APPWINDOW));
    EXPECT_EQ(Win32Form::ExStyleFor(framed, WS_EX_APPWINDOW), DWORD(WS_EX_APPWINDOW | WS_EX_WINDOWEDGE));
}

}  // namespace
}  // namespace countdown
