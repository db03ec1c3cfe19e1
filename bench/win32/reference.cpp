// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

// The start-up and memory benchmark's yardsticks under Wine: a bare Win32
// window of our own, as small as a window gets: one class, black, the
// clock's client size, its default text drawn in WM_PAINT, a message loop.
// Built with REFERENCE_WITH_WORKER it also carries what the clock's design
// needs from start-up besides a window: the winmm timer service loaded, and
// one more thread blocked on an event, as the tick source's worker is while
// paused. Built with REFERENCE_WITH_SERVICES it carries besides these
// common controls 6 (the manifest, a tooltip), which the clock loads only
// on the first hover.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#ifdef REFERENCE_WITH_SERVICES
#define REFERENCE_WITH_WORKER
#include <commctrl.h>
#endif
#ifdef REFERENCE_WITH_WORKER
#include <mmsystem.h>
#endif

namespace {

LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT r;
        GetClientRect(hwnd, &r);
        FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, RGB(255, 251, 240));
        DrawTextW(dc, L"00 : 06 : 00", -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

}  // namespace

#ifdef REFERENCE_WITH_WORKER
DWORD WINAPI Worker(void* event) { return WaitForSingleObject(static_cast<HANDLE>(event), INFINITE); }

void StartWorker() {
    timeGetTime();
    HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    CloseHandle(CreateThread(nullptr, 0, Worker, event, 0, nullptr));
}
#endif

#ifdef REFERENCE_WITH_SERVICES
void UseServices(HINSTANCE instance, HWND hwnd) {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    HWND hint = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0, hwnd,
                                nullptr, instance, nullptr);
    TOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = hwnd;
    tool.uId = reinterpret_cast<UINT_PTR>(hwnd);
    tool.lpszText = const_cast<wchar_t*>(L"hint");
    SendMessageW(hint, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}
#endif

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
    wc.lpszClassName = L"Reference";
    RegisterClassW(&wc);
    RECT r{0, 0, 814, 220};
    AdjustWindowRect(&r, WS_OVERLAPPEDWINDOW, FALSE);
    HWND hwnd = CreateWindowW(wc.lpszClassName, L"Reference", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                              r.right - r.left, r.bottom - r.top, nullptr, nullptr, instance, nullptr);
    if (!hwnd) return 1;
#ifdef REFERENCE_WITH_WORKER
    StartWorker();
#endif
#ifdef REFERENCE_WITH_SERVICES
    UseServices(instance, hwnd);
#endif
    ShowWindow(hwnd, show);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}
