// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

#include "components/TitleBar.h"

#include <cstdint>

#include "platform/Form.h"

namespace components {

using namespace platform;

TTitlebar::TTitlebar(TComponent* AOwner) : TComponent(AOwner) { FTitleBarVisible = true; }

void TTitlebar::Loaded() { TComponent::Loaded(); }

void TTitlebar::SetVisible(bool value) {
    if (!HasState(csDesigning)) {
        if (value)
            ShowTitleBar();
        else
            HideTitleBar();
    }
    FTitleBarVisible = value;
}

void TTitlebar::Toggle() { SetVisible(!Visible()); }

TForm* TTitlebar::OwnerForm() const { return ComponentAs<TForm>(Owner()); }

void TTitlebar::HideTitleBar() {
    TForm* form = OwnerForm();
    if (form == nullptr) return;
    const TFormBorderStyle border = form->BorderStyle();
    if (border == bsNone || border == bsToolWindow || border == bsSizeToolWin) return;
    std::uint32_t style = form->WindowStyle();
    if (!HasCaption(style)) return;
    style &= ~WS_CAPTION;
    if (border == bsDialog)
        style |= DS_MODALFRAME | WS_DLGFRAME;
    else
        style |= WS_BORDER;
    form->SetWindowStyle(style);
    int height = form->Height();
    if (!FTitleBarVisible) height += form->CaptionHeight();
    form->SetHeight(height - form->CaptionHeight());
    form->Repaint();
}

void TTitlebar::ShowTitleBar() {
    if (FTitleBarVisible) return;
    TForm* form = OwnerForm();
    if (form == nullptr) return;
    const TFormBorderStyle border = form->BorderStyle();
    if (border == bsNone) return;
    std::uint32_t style = form->WindowStyle();
    if (HasCaption(style)) return;
    if (border == bsSingle || border == bsSizeable) {
        form->SetWindowStyle(style | WS_CAPTION);
    } else if (border == bsDialog) {
        form->SetWindowStyle(style | WS_CAPTION | DS_MODALFRAME | WS_DLGFRAME);
    }
    form->SetHeight(form->Height() + form->CaptionHeight());
    form->Repaint();
}

}  // namespace components
