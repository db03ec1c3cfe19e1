// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

#include "window/win32/Scaling.h"

#include "clock/Design.h"
#include "platform/win32/WideText.h"

namespace countdown {

namespace {

int ScreenDpi() {
    HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : kDesignDpi;
    if (screen) ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : kDesignDpi;
}

// A function of user32 that older systems lack; nullptr there.
template <class Fn>
Fn User32(const char* name) {
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), name)));
}

}  // namespace

int CaptionHeightAt(int dpi) {
    using Fn = int(WINAPI*)(int, UINT);
    static const auto forDpi = User32<Fn>("GetSystemMetricsForDpi");
    return forDpi && dpi > 0 ? forDpi(SM_CYCAPTION, static_cast<UINT>(dpi)) : GetSystemMetrics(SM_CYCAPTION);
}

RECT OuterRectFor(SIZE client, DWORD style, DWORD exStyle, int dpi) {
    using Fn = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
    static const auto forDpi = User32<Fn>("AdjustWindowRectExForDpi");
    RECT r{0, 0, client.cx, client.cy};
    if (!(forDpi && dpi > 0 && forDpi(&r, style, FALSE, exStyle, static_cast<UINT>(dpi)))) {
        r = RECT{0, 0, client.cx, client.cy};
        AdjustWindowRectEx(&r, style, FALSE, exStyle);
    }
    return r;
}

int WindowDpi(HWND hwnd) {
    static const auto get = User32<UINT(WINAPI*)(HWND)>("GetDpiForWindow");
    const UINT dpi = get ? get(hwnd) : 0;
    return dpi > 0 ? static_cast<int>(dpi) : ScreenDpi();
}

HFONT MakeFace(int pixels, int weight) {
    return CreateFontW(-pixels, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_TT_PRECIS,
                       CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH | FF_SWISS,
                       platform::win32::Utf8ToWide(kDisplayFace).c_str());
}

int FormTextHeight(int dpi) {
    HFONT font = MakeFace(FormFontPixelsAt(dpi), FW_NORMAL);
    HDC screen = GetDC(nullptr);
    TEXTMETRICW tm{};
    HGDIOBJ old = SelectObject(screen, font);
    const bool measured = GetTextMetricsW(screen, &tm);
    SelectObject(screen, old);
    ReleaseDC(nullptr, screen);
    DeleteObject(font);
    return measured && tm.tmHeight > 0 ? tm.tmHeight : MulDiv(kFormFontTextHeight, dpi, kDesignDpi);
}

SIZE ClientSizeAt(int dpi) {
    const ClientSize size = ScaledClientSize(dpi, FormTextHeight(dpi));
    return {size.width, size.height};
}

}  // namespace countdown
