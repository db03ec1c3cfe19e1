// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

#include "clock/ShowWindow.h"

#include "components/TitleBar.h"
#include "platform/Form.h"

namespace countdown {

void ShowWindowCommand::Run(platform::TForm& form, components::TTitlebar& titlebar) {
    const bool show = !titlebar.Visible();
    const bool maximized = form.IsMaximized();
    if (!show) FFramedSize.reset();
    if (!show && !maximized) FFramedSize = OuterSize{form.Width(), form.Height()};
    titlebar.SetVisible(show);
    if (!titlebar.Visible()) {
        form.SetBorderStyle(platform::bsNone);
        return;
    }
    form.SetBorderStyle(platform::bsSizeable);
    if (FFramedSize && !maximized) {
        form.SetWidth(FFramedSize->width);
        form.SetHeight(FFramedSize->height);
    }
    FFramedSize.reset();
}

}  // namespace countdown
