// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

// TTitlebar: removes and restores the title bar of the form that owns it by
// editing the window's style word, without touching the form's border
// style. Taking the caption away makes the window one caption height
// shorter and giving it back one caption height taller, so the client area
// keeps its size.
//
// Threading: main thread only.
//
// Hazards:
// - The owner must be a platform::TForm (or no owner at all, which makes
//   every change a no-op); any other owner makes a change of Visible throw
//   platform::EInvalidCast.
// - Showing and hiding are not mirror images. Setting Visible to true while
//   it already reads true does nothing, even if the window lost its caption
//   by other means. Setting it to false always looks at the window: when the
//   caption is back although Visible reads false, it is taken away again and
//   the height stays as it is.
// - On forms of border style bsNone the window never changes; on tool
//   windows showing writes no style but still adds a caption height.
#pragma once

#include "platform/Component.h"

namespace platform {
class TForm;
}

namespace components {

class TTitlebar : public platform::TComponent {
public:
    explicit TTitlebar(platform::TComponent* AOwner);

    void Loaded() override;

    bool Visible() const { return FTitleBarVisible; }
    void SetVisible(bool value);
    void Toggle();

private:
    void HideTitleBar();
    void ShowTitleBar();
    platform::TForm* OwnerForm() const;

    bool FTitleBarVisible = true;
};

}  // namespace components
