// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

#include "platform/Form.h"

namespace platform {

TForm::TForm(TComponent* AOwner) : TComponent(AOwner) {}

std::uint32_t TForm::StyleFor(TFormBorderStyle style) {
    constexpr std::uint32_t kIcons = WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
    switch (style) {
    case bsNone:
        return WS_POPUP;
    case bsSingle:
        return WS_CAPTION | kIcons;
    case bsSizeable:
        return WS_CAPTION | WS_THICKFRAME | kIcons;
    case bsDialog:
        return WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    case bsToolWindow:
        return WS_CAPTION | WS_SYSMENU;
    case bsSizeToolWin:
        return WS_CAPTION | WS_THICKFRAME | WS_SYSMENU;
    }
    return WS_POPUP;
}

void TForm::SetBorderStyle(TFormBorderStyle value) {
    if (value == FBorderStyle) return;
    FBorderStyle = value;
    if (!FHandleAllocated) return;
    FStyle = StyleFor(value);
    DoApplyStyle(FStyle);
}

void TForm::HandleNeeded() {
    if (FHandleAllocated) return;
    FStyle = StyleFor(FBorderStyle);
    DoCreateWindow(FStyle);
    FHandleAllocated = true;
}

std::uint32_t TForm::WindowStyle() {
    HandleNeeded();
    return DoWindowStyle();
}

void TForm::SetWindowStyle(std::uint32_t style) {
    if (style == WindowStyle()) return;
    FStyle = style;
    DoApplyStyle(style);
}

void TForm::SetWidth(int value) {
    const TOuterSize size = DoOuterSize();
    if (!DoIsMaximized() && value != size.width) DoSetOuterSize(value, size.height);
}

void TForm::SetHeight(int value) {
    const TOuterSize size = DoOuterSize();
    if (!DoIsMaximized() && value != size.height) DoSetOuterSize(size.width, value);
}

}  // namespace platform
