// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

// TForm: a top-level window as components see it. It carries the border
// style the window was made with, the window's style word (the frame and
// caption bits below), the outer size (frame and caption included), an
// immediate repaint, and the caption-height metric of the running desktop.
// A window system plugs in by deriving from TForm and implementing the
// protected Do* operations.
//
// Threading: main thread only, like every window operation.
//
// Hazards:
// - Reading the style word creates the window if it does not exist yet.
// - Writing the style word changes the frame at once and keeps the outer
//   rectangle, so the client area grows or shrinks by the decorations that
//   came or went; callers that want to keep the client size adjust the
//   height themselves afterwards.
// - A change of border style is applied to the existing window the same way:
//   its style word is rebuilt from the new border style, its outer
//   rectangle stays.
// - The desktop sets the area of a maximised (or full-screen) window:
//   SetWidth and SetHeight change nothing while IsMaximized() holds, and a
//   style change leaves the area to the desktop. The size the window had
//   before it was maximised is the desktop's to give back.
#pragma once

#include <cstdint>
#include <stdexcept>

#include "platform/Component.h"

namespace platform {

enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };

// Bits of a window's style word, with the values the Windows headers give
// them. Where <windows.h> came first its macros of the same names stand in
// for these; they are set aside here so that the declarations compile.
#pragma push_macro("WS_POPUP")
#pragma push_macro("WS_CAPTION")
#pragma push_macro("WS_BORDER")
#pragma push_macro("WS_DLGFRAME")
#pragma push_macro("WS_SYSMENU")
#pragma push_macro("WS_THICKFRAME")
#pragma push_macro("WS_MINIMIZEBOX")
#pragma push_macro("WS_MAXIMIZEBOX")
#pragma push_macro("DS_MODALFRAME")
#undef WS_POPUP
#undef WS_CAPTION
#undef WS_BORDER
#undef WS_DLGFRAME
#undef WS_SYSMENU
#undef WS_THICKFRAME
#undef WS_MINIMIZEBOX
#undef WS_MAXIMIZEBOX
#undef DS_MODALFRAME
inline constexpr std::uint32_t WS_POPUP = 0x80000000u;
inline constexpr std::uint32_t WS_CAPTION = 0x00C00000u;  // WS_BORDER | WS_DLGFRAME
inline constexpr std::uint32_t WS_BORDER = 0x00800000u;
inline constexpr std::uint32_t WS_DLGFRAME = 0x00400000u;
inline constexpr std::uint32_t WS_SYSMENU = 0x00080000u;
inline constexpr std::uint32_t WS_THICKFRAME = 0x00040000u;
inline constexpr std::uint32_t WS_MINIMIZEBOX = 0x00020000u;
inline constexpr std::uint32_t WS_MAXIMIZEBOX = 0x00010000u;
inline constexpr std::uint32_t DS_MODALFRAME = 0x00000080u;
#pragma pop_macro("DS_MODALFRAME")
#pragma pop_macro("WS_MAXIMIZEBOX")
#pragma pop_macro("WS_MINIMIZEBOX")
#pragma pop_macro("WS_THICKFRAME")
#pragma pop_macro("WS_SYSMENU")
#pragma pop_macro("WS_DLGFRAME")
#pragma pop_macro("WS_BORDER")
#pragma pop_macro("WS_CAPTION")
#pragma pop_macro("WS_POPUP")

// Both caption bits: the window has a title bar.
inline constexpr bool HasCaption(std::uint32_t style) { return (style & WS_CAPTION) == WS_CAPTION; }

// The platform's invalid-cast error.
class EInvalidCast : public std::runtime_error {
public:
    EInvalidCast() : std::runtime_error("Invalid class typecast") {}
};

// A component taken as a T: nullptr for nullptr; EInvalidCast when the
// component is of another kind.
template <class T>
T* ComponentAs(TComponent* component) {
    if (component == nullptr) return nullptr;
    if (auto* typed = dynamic_cast<T*>(component)) return typed;
    throw EInvalidCast();
}

class TForm : public TComponent {
public:
    explicit TForm(TComponent* AOwner);

    TFormBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TFormBorderStyle value);

    // The style word a freshly made window of this border style has.
    static std::uint32_t StyleFor(TFormBorderStyle style);

    // The window's style word; asking for it creates the window. Where the
    // window system keeps a style word of its own (Windows), it is read from
    // the window, so a bit that anything else set or cleared reads back as
    // it is, and a write built from it keeps it.
    std::uint32_t WindowStyle();
    void SetWindowStyle(std::uint32_t style);
    bool HandleAllocated() const { return FHandleAllocated; }
    // Creates the window, with the style of its border style, if it does not
    // exist yet.
    void HandleNeeded();

    // Outer size in pixels, frame and caption included.
    int Width() const { return DoOuterSize().width; }
    void SetWidth(int value);
    int Height() const { return DoOuterSize().height; }
    void SetHeight(int value);

    // Whether the window is maximised or full screen.
    bool IsMaximized() const { return DoIsMaximized(); }

    // Invalidates the whole window and paints it at once.
    void Repaint() { DoRepaint(); }

    // Height of a window caption on the running desktop, read anew each time.
    int CaptionHeight() const { return DoCaptionHeight(); }

protected:
    // The window system: make the window, give it decorations for a style
    // word while keeping its outer rectangle, and the rest of the above.
    virtual void DoCreateWindow(std::uint32_t style) = 0;
    virtual void DoApplyStyle(std::uint32_t style) = 0;
    struct TOuterSize {
        int width;
        int height;
    };
    virtual TOuterSize DoOuterSize() const = 0;
    virtual void DoSetOuterSize(int width, int height) = 0;
    virtual void DoRepaint() = 0;
    virtual int DoCaptionHeight() const = 0;
    // A window system without maximised windows keeps this default.
    virtual bool DoIsMaximized() const { return false; }
    // The window's own style word. A window system that keeps none keeps
    // this default: the word last written.
    virtual std::uint32_t DoWindowStyle() const { return FStyle; }

private:
    TFormBorderStyle FBorderStyle = bsSizeable;
    std::uint32_t FStyle = 0;
    bool FHandleAllocated = false;
};

}  // namespace platform
