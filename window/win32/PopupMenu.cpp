// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

#include "window/win32/PopupMenu.h"

#include "window/win32/Application.h"

namespace countdown {

namespace {

constexpr UINT kFirstCommand = 100;

}  // namespace

TPopupMenu::TPopupMenu() : FMenu(CreatePopupMenu()) {
    if (!FMenu) throw SystemError(GetLastError());
}

TPopupMenu::~TPopupMenu() { DestroyMenu(FMenu); }

TMenuItem* TPopupMenu::Add(const wchar_t* caption, bool radio) {
    const UINT command = kFirstCommand + static_cast<UINT>(FItems.size());
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_STRING;
    info.fType = MFT_STRING | (radio ? MFT_RADIOCHECK : 0);
    info.wID = command;
    info.dwTypeData = const_cast<wchar_t*>(caption);
    if (!InsertMenuItemW(FMenu, static_cast<UINT>(FItems.size()), TRUE, &info)) throw SystemError(GetLastError());
    FItems.push_back(std::make_unique<TMenuItem>(FMenu, command, radio));
    // Radio entries form one group.
    UINT first = 0, last = 0;
    for (const auto& item : FItems) {
        if (!item->Radio()) continue;
        if (!first) first = item->Command();
        last = item->Command();
    }
    for (const auto& item : FItems) {
        item->GroupFirst = first;
        item->GroupLast = last;
    }
    return FItems.back().get();
}

void TPopupMenu::Popup(HWND owner, POINT at, bool byMouse) {
    // The owner must be the foreground window, or the menu does not close
    // when the user clicks elsewhere.
    SetForegroundWindow(owner);
    TrackPopupMenu(FMenu, TPM_LEFTALIGN | TPM_TOPALIGN | (byMouse ? TPM_RIGHTBUTTON : TPM_LEFTBUTTON), at.x, at.y, 0,
                   owner, nullptr);
}

bool TPopupMenu::Dispatch(UINT command) {
    for (const auto& item : FItems) {
        if (item->Command() != command) continue;
        if (item->OnClick) item->OnClick();
        return true;
    }
    return false;
}

}  // namespace countdown
