// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

// Win32Form: platform::TForm over a top-level Win32 window.
//
// The style word is the window's own (GetWindowLongW / SetWindowLongW with
// GWL_STYLE): TForm's frame and caption bits are written into it, every
// other bit (WS_VISIBLE, WS_CLIPCHILDREN, the maximised state) stays as the
// window has it. A new style takes effect in place through SetWindowPos
// with SWP_FRAMECHANGED, which keeps the outer rectangle: the client area
// grows or shrinks by the decorations that came or went. The window is
// never re-created. The caption height and the frame are the system's at
// the window's own density (per screen), read at each use.
//
// Threading: main thread only; the window belongs to the thread that made it.
//
// Hazards:
// - The constructor makes the window (TForm::HandleNeeded from here, where
//   the virtual calls reach this class). A window class or window that the
//   system refuses throws std::runtime_error with the system's text.
// - Messages reach WndProc from inside the window system's own frames
//   (DispatchMessageW, modal loops of menus, boxes and moves). WndProc must
//   not let an exception out: the last-resort handler here shows it in the
//   error box and handles the message as DefWindowProcW would.
// - The window may be destroyed by the system (WM_DESTROY from a close)
//   before this object goes; Handle() then reads nullptr and the geometry
//   calls do nothing.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdint>

#include "platform/Form.h"
#include "window/win32/Application.h"

namespace countdown {

class Win32Form : public platform::TForm {
public:
    explicit Win32Form(platform::TComponent* AOwner = nullptr);
    ~Win32Form() override;

    HWND Handle() const { return FHandle; }

    void SetCaption(const wchar_t* text);
    // Resizes the outer rectangle so that the client area gets this size.
    void SetClientSize(int width, int height);
    // The same with the frame of a density (the one the window is moving
    // to on WM_DPICHANGED), and moves the window's top left corner to
    // `topLeft` when given.
    void SetClientSizeAt(SIZE client, int dpi, const POINT* topLeft = nullptr);
    SIZE ClientSize() const;

    // The style word, extended style and outer size a top-level window gets
    // for one of TForm's style values (GWL_STYLE), for a client area of this size.
    static DWORD WindowStyleFor(std::uint32_t formStyle, DWORD current);
    static DWORD ExStyleFor(std::uint32_t formStyle, DWORD current);

protected:
    // The window's messages; the default handles them as DefWindowProcW.
    virtual LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam);

    void DoCreateWindow(std::uint32_t style) override;
    void DoApplyStyle(std::uint32_t style) override;
    TOuterSize DoOuterSize() const override;
    void DoSetOuterSize(int width, int height) override;
    void DoRepaint() override;
    int DoCaptionHeight() const override;
    // Maximised: the desktop owns the window's area (IsZoomed).
    bool DoIsMaximized() const override;
    // GetWindowLongW(GWL_STYLE): the word as the window has it now.
    std::uint32_t DoWindowStyle() const override;

private:
    template <class T>
    friend LRESULT CALLBACK ObjectWindowProc(HWND, UINT, WPARAM, LPARAM);
    void AttachHandle(HWND hwnd) { FHandle = hwnd; }
    RECT OuterRect() const;

    HWND FHandle = nullptr;
};

}  // namespace countdown
