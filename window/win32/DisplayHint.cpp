// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

#include "window/win32/DisplayHint.h"

#include <commctrl.h>
#include <windowsx.h>

#include "window/win32/SystemLibrary.h"

namespace countdown {
namespace {

// comctl32 with its window classes registered, loaded on first use and
// never unloaded: its tooltips live as long as their owners. Through the
// manifest's activation context this is version 6. A failure is not kept:
// the next move tries again.
bool CommonControlsReady() {
    static bool ready = false;
    if (!ready) {
        using InitFn = BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*);
        const auto init = SystemFunction<InitFn>(LoadSystemLibrary(L"comctl32.dll"), "InitCommonControlsEx");
        const INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES};
        ready = init != nullptr && init(&controls) != FALSE;
    }
    return ready;
}

}  // namespace

bool TDisplayHint::Create() {
    if (!CommonControlsReady()) return false;
    FHandle = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                              CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, FOwner, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
    if (!FHandle) return false;
    TOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = FOwner;
    tool.uId = reinterpret_cast<UINT_PTR>(FTool);
    tool.lpszText = FText.data();
    SendMessageW(FHandle, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    return true;
}

void TDisplayHint::PointerMoved(WPARAM wParam, LPARAM lParam) {
    if (FHandle || !Create()) return;
    // The move that made the tooltip reached the tool before its subclass.
    MSG move{};
    move.hwnd = FTool;
    move.message = WM_MOUSEMOVE;
    move.wParam = wParam;
    move.lParam = lParam;
    move.time = static_cast<DWORD>(GetMessageTime());
    const DWORD at = GetMessagePos();
    move.pt = {GET_X_LPARAM(at), GET_Y_LPARAM(at)};
    SendMessageW(FHandle, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&move));
}

}  // namespace countdown
