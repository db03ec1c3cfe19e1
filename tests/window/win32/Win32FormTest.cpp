// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

// The form's style word and frame on the real window system, as the
// title-bar toggle uses them: the word read back from the window, only the
// caption bits changed, bits that someone else set kept, and the frame
// recomputed at once.
#include <gtest/gtest.h>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include "components/TitleBar.h"
#include "tests/support/win32/MainWindow.h"
#include "window/win32/Scaling.h"
#include "window/win32/Win32Form.h"

namespace countdown {
namespace {

DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)); }

struct Geometry {
    RECT outer;
    SIZE client;
};

Geometry GeometryOf(HWND hwnd) {
    Geometry g{};
    GetWindowRect(hwnd, &g.outer);
    RECT client{};
    GetClientRect(hwnd, &client);
    g.client = {client.right, client.bottom};
    return g;
}

// The outer size the system's frame for the window's present styles puts
// around its present client area, at its density.
SIZE FramedSize(HWND hwnd) {
    const Geometry g = GeometryOf(hwnd);
    const RECT r =
        OuterRectFor(g.client, StyleOf(hwnd), static_cast<DWORD>(GetWindowLongW(hwnd, GWL_EXSTYLE)), WindowDpi(hwnd));
    return {r.right - r.left, r.bottom - r.top};
}

void ExpectFrameOfTheStyle(HWND hwnd, const char* when) {
    const Geometry g = GeometryOf(hwnd);
    const SIZE framed = FramedSize(hwnd);
    EXPECT_EQ(g.outer.right - g.outer.left, framed.cx) << when << ": the frame is not the style's";
    EXPECT_EQ(g.outer.bottom - g.outer.top, framed.cy) << when << ": the frame is not the style's";
}

using Win32FormTest = testsupport::MainWindowTest;

// Someone else has set a bit outside the form's and cleared one of the
// form's own; the toggle takes the caption away and gives it back around
// both, and the window stays where it was with its client area as it was.
TEST_F(Win32FormTest, TheTitleBarToggleChangesOnlyTheCaptionBitsOfTheWindowsWord) {
    form->Show(SW_SHOWNOACTIVATE);
    const HWND hwnd = form->Handle();
    const DWORD theirs = (StyleOf(hwnd) | WS_CLIPSIBLINGS) & ~WS_MAXIMIZEBOX;
    SetWindowLongW(hwnd, GWL_STYLE, static_cast<LONG>(theirs));
    EXPECT_EQ(form->WindowStyle(), theirs) << "the form does not read the window's word";
    const Geometry before = GeometryOf(hwnd);
    const int caption = CaptionHeightAt(WindowDpi(hwnd));
    ASSERT_GT(caption, 0);

    form->Titlebar1->SetVisible(false);
    // Both caption bits go, and the plain border that is left stays.
    EXPECT_EQ(StyleOf(hwnd), (theirs & ~WS_CAPTION) | WS_BORDER);
    Geometry now = GeometryOf(hwnd);
    EXPECT_EQ(now.outer.left, before.outer.left);
    EXPECT_EQ(now.outer.top, before.outer.top);
    EXPECT_EQ(now.outer.right, before.outer.right);
    EXPECT_EQ(now.outer.bottom, before.outer.bottom - caption);
    EXPECT_EQ(now.client.cx, before.client.cx);
    EXPECT_EQ(now.client.cy, before.client.cy);
    ExpectFrameOfTheStyle(hwnd, "hidden");

    form->Titlebar1->SetVisible(true);
    EXPECT_EQ(StyleOf(hwnd), theirs);
    now = GeometryOf(hwnd);
    EXPECT_TRUE(EqualRect(&now.outer, &before.outer));
    EXPECT_EQ(now.client.cx, before.client.cx);
    EXPECT_EQ(now.client.cy, before.client.cy);
    ExpectFrameOfTheStyle(hwnd, "shown again");
}

// A style written with no change of size (the toggle on a maximised window
// is one) gets the frame of the new style at once: the outer rectangle
// stays, and the client area takes what the caption gave up.
TEST_F(Win32FormTest, AStyleWriteAloneRecomputesTheFrame) {
    form->Show(SW_SHOWNOACTIVATE);
    const HWND hwnd = form->Handle();
    const Geometry before = GeometryOf(hwnd);
    const int caption = CaptionHeightAt(WindowDpi(hwnd));
    const struct {
        const char* name;
        DWORD style;
        int clientGrowth;
    } writes[] = {
        {"caption away", (StyleOf(hwnd) & ~WS_CAPTION) | WS_BORDER, caption},
        {"caption back", StyleOf(hwnd), 0},
    };
    for (const auto& write : writes) {
        form->SetWindowStyle(write.style);
        EXPECT_EQ(StyleOf(hwnd), write.style) << write.name;
        const Geometry now = GeometryOf(hwnd);
        EXPECT_TRUE(EqualRect(&now.outer, &before.outer)) << write.name;
        EXPECT_EQ(now.client.cx, before.client.cx) << write.name;
        EXPECT_EQ(now.client.cy, before.client.cy + write.clientGrowth) << write.name;
        ExpectFrameOfTheStyle(hwnd, write.name);
    }
}

}  // namespace
}  // namespace countdown
