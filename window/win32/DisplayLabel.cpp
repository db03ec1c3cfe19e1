// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

#include "window/win32/DisplayLabel.h"

#include <windowsx.h>

#include "clock/Design.h"
#include "platform/win32/WideText.h"
#include "window/win32/Application.h"
#include "window/win32/DisplayAccessible.h"
#include "window/win32/Scaling.h"

namespace countdown {

namespace {

constexpr const wchar_t* kLabelClass = L"TDisplayLabel";

}  // namespace

TDisplayLabel::TDisplayLabel(HWND parent, int dpi) : FDpi(dpi) {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW wc{};
    if (!GetClassInfoExW(instance, kLabelClass, &wc)) {
        wc.cbSize = sizeof wc;
        wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
        wc.lpfnWndProc = &ObjectWindowProc<TDisplayLabel>;
        wc.hInstance = instance;
        wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
        wc.lpszClassName = kLabelClass;
        if (!RegisterClassExW(&wc)) throw SystemError(GetLastError());
    }
    RECT client{};
    GetClientRect(parent, &client);
    FHandle = CreateWindowExW(WS_EX_NOPARENTNOTIFY, kLabelClass, L"HH : MM : SS", WS_CHILD | WS_VISIBLE, 0, 0,
                              client.right, client.bottom, parent, nullptr, instance, this);
    if (!FHandle) throw SystemError(GetLastError());
    MakeFont(MulDiv(kLabelDesignPixels, dpi, kDesignDpi));
}

TDisplayLabel::~TDisplayLabel() {
    if (FHandle) {
        SetWindowLongPtrW(FHandle, GWLP_USERDATA, 0);
        DestroyWindow(FHandle);
    }
    if (FFont) DeleteObject(FFont);
}

LRESULT TDisplayLabel::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ERASEBKGND:
        return 1;  // WM_PAINT covers every pixel
    case WM_PAINT:
        Paint();
        return 0;
    case WM_LBUTTONDOWN:
        FPressed = true;
        SetCapture(FHandle);
        return 0;
    case WM_LBUTTONDBLCLK:
        // The second press of a double click: its release is no click.
        FPressed = false;
        return 0;
    case WM_LBUTTONUP: {
        const bool pressed = FPressed;
        FPressed = false;
        if (GetCapture() == FHandle) ReleaseCapture();
        RECT r{};
        GetClientRect(FHandle, &r);
        const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        if (pressed && PtInRect(&r, at) && OnClick) OnClick();
        return 0;
    }
    case WM_CAPTURECHANGED:
        FPressed = false;
        return 0;
    case WM_MOUSEMOVE:
        if (OnPointerMove) OnPointerMove(wParam, lParam);
        return DefWindowProcW(FHandle, message, wParam, lParam);
    case WM_GETOBJECT:
        if (DisplayAccessible::IsClientRequest(lParam))
            if (const LRESULT answer = DisplayAccessible::Answer(FHandle, Description, wParam)) return answer;
        return DefWindowProcW(FHandle, message, wParam, lParam);
    case WM_SETTEXT: {
        const LRESULT done = DefWindowProcW(FHandle, message, wParam, lParam);
        InvalidateRect(FHandle, nullptr, FALSE);
        return done;
    }
    default:
        return DefWindowProcW(FHandle, message, wParam, lParam);
    }
}

void TDisplayLabel::Paint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(FHandle, &ps);
    RECT r{};
    GetClientRect(FHandle, &r);
    const int w = r.right > 0 ? r.right : 1;
    const int h = r.bottom > 0 ? r.bottom : 1;
    // Everything goes to a memory bitmap first and reaches the screen in one
    // copy: no flicker between the background and the text.
    HDC mem = CreateCompatibleDC(dc);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, w, h);
    if (mem && bitmap) {
        HGDIOBJ oldBitmap = SelectObject(mem, bitmap);
        HBRUSH back = CreateSolidBrush(kFormColor);
        FillRect(mem, &r, back);
        DeleteObject(back);
        SetBkMode(mem, TRANSPARENT);
        SetTextColor(mem, kCream);
        HGDIOBJ oldFont = SelectObject(mem, FFont);
        const std::wstring text = Caption();
        DrawTextW(mem, text.c_str(), static_cast<int>(text.size()), &r,
                  DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        SelectObject(mem, oldFont);
        BitBlt(dc, 0, 0, w, h, mem, 0, 0, SRCCOPY);
        SelectObject(mem, oldBitmap);
    } else {
        HBRUSH back = CreateSolidBrush(kFormColor);
        FillRect(dc, &r, back);
        DeleteObject(back);
    }
    if (bitmap) DeleteObject(bitmap);
    if (mem) DeleteDC(mem);
    EndPaint(FHandle, &ps);
}

void TDisplayLabel::SetText(const std::string& text) { SetCaption(platform::win32::Utf8ToWide(text)); }

void TDisplayLabel::SetCaption(const std::wstring& text) {
    if (FHandle) SetWindowTextW(FHandle, text.c_str());
}

std::wstring TDisplayLabel::Caption() const {
    if (!FHandle) return {};
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(FHandle)) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(FHandle, text.data(), static_cast<int>(text.size()))));
    return text;
}

void TDisplayLabel::AnnounceText() {
    if (FHandle) NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, FHandle, OBJID_CLIENT, CHILDID_SELF);
}

void TDisplayLabel::MakeFont(int pixels) {
    HFONT font = MakeFace(pixels, FW_BOLD);
    if (!font) return;  // keep the face it has
    if (FFont) DeleteObject(FFont);
    FFont = font;
    FFontPixels = pixels;
    if (FHandle) InvalidateRect(FHandle, nullptr, FALSE);
}

void TDisplayLabel::SetFontSize(std::int32_t points) {
    FPoints = points;
    MakeFont(FontPixelSize(points, FDpi));
}

void TDisplayLabel::SetDpi(int dpi) {
    if (dpi <= 0 || dpi == FDpi) return;
    FDpi = dpi;
    MakeFont(FontPixelSize(FPoints, FDpi));
}

}  // namespace countdown
