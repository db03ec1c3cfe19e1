// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

// TDisplayHint: the hint over the display ("Left click to Start - Right
// click for Menu"), a tooltip made on demand.
//
// Most runs of the clock never rest the pointer on it, so neither the
// tooltip nor the common controls library it comes from (comctl32, version
// 6 through the manifest) is loaded at start-up: the first pointer move
// over the tool window loads the library, makes the tooltip and hands it
// that move, so that its wait for the pointer to rest starts at once.
// From then on the tooltip sees the tool's messages itself (TTF_SUBCLASS).
//
// Threading: main thread only.
//
// Hazards:
// - The tooltip belongs to `owner` and goes when it is destroyed; the
//   library stays loaded for the rest of the process.
// - Without the library or the tooltip the clock runs without a hint; the
//   next move tries again.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <string>
#include <utility>

namespace countdown {

class TDisplayHint {
public:
    // owner: the window the tooltip belongs to; tool: the window it hints at.
    TDisplayHint(HWND owner, HWND tool, std::wstring text) : FOwner(owner), FTool(tool), FText(std::move(text)) {}

    // WM_MOUSEMOVE of the tool window, with its parameters.
    void PointerMoved(WPARAM wParam, LPARAM lParam);
    // The tooltip, or null before the first move over the tool.
    HWND Handle() const { return FHandle; }
    // The owner is being destroyed, and the tooltip with it.
    void OwnerGone() { FHandle = nullptr; }

private:
    bool Create();

    HWND FOwner;
    HWND FTool;
    std::wstring FText;  // the control keeps its own copy once added
    HWND FHandle = nullptr;
};

}  // namespace countdown
