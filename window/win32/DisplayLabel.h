// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

// TDisplayLabel, Label1's class: the clock's display, as a child window
// that fills the form's client area and shows its text centred both ways,
// bold cream on the form's colour, painted through a memory bitmap. Its text
// is the window text, so other programs (screen readers, tests) read it with
// GetWindowTextW. A left press and release on it raise OnClick; the second
// press of a double click does not.
//
// Screen readers ask the label for its client object (WM_GETOBJECT with
// OBJID_CLIENT) and get a DisplayAccessible: a read-only static text named
// by the text shown, described by Description. AnnounceText() tells them
// the text is worth reading again.
//
// Threading: main thread only. That thread must be in a single-threaded COM
// apartment for the label to hand out its DisplayAccessible (main.cpp makes
// it one); without one the label replies to screen readers as DefWindowProcW
// does.
//
// Hazard: Windows raises a name change of its own for the label's window
// object (OBJID_WINDOW) whenever its text changes, every tick included
// (Wine 8 does not); only AnnounceText() raises one for the client object,
// the one that carries the time.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

#include "clock/Clock.h"

namespace countdown {

inline constexpr COLORREF kFormColor = RGB(0, 0, 0);
inline constexpr COLORREF kCream = RGB(255, 251, 240);

class TDisplayLabel : public ClockDisplay {
public:
    // Throws std::runtime_error with the system's text when the system
    // refuses the window.
    TDisplayLabel(HWND parent, int dpi);
    ~TDisplayLabel() override;
    TDisplayLabel(const TDisplayLabel&) = delete;
    TDisplayLabel& operator=(const TDisplayLabel&) = delete;

    HWND Handle() const { return FHandle; }
    std::function<void()> OnClick;
    // Each WM_MOUSEMOVE, with its parameters, before the label handles it.
    std::function<void(WPARAM, LPARAM)> OnPointerMove;
    // What screen readers read as the label's description.
    std::wstring Description;

    // The label's text, from UTF-8.
    void SetText(const std::string& text) override;
    void SetCaption(const std::wstring& text);
    std::wstring Caption() const;
    // Raises EVENT_OBJECT_NAMECHANGE for the label's client object, so that
    // screen readers read the text again. For the moments that matter to
    // the listener, never for each tick.
    void AnnounceText();
    // The font's character height from a size in points at the label's
    // density; kept in points, so a new density rescales it.
    void SetFontSize(std::int32_t points) override;
    int FontPixels() const { return FFontPixels; }
    void SetDpi(int dpi);
    int Dpi() const { return FDpi; }

private:
    template <class T>
    friend LRESULT CALLBACK ObjectWindowProc(HWND, UINT, WPARAM, LPARAM);
    void AttachHandle(HWND hwnd) { FHandle = hwnd; }
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam);
    void Paint();
    void MakeFont(int pixels);

    HWND FHandle = nullptr;
    HFONT FFont = nullptr;
    int FDpi;
    std::int32_t FPoints = 0;
    int FFontPixels = 0;
    bool FPressed = false;
};

}  // namespace countdown
