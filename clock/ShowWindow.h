// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

// "Show Window": takes the window's frame and title bar away, or gives them
// back, through the title-bar toggle and the form's border style. The same
// command serves every window of the clock.
//
// Giving the frame back would leave the window one caption height short of
// its framed size (the toggle adds a caption height, the border style
// change keeps the outer rectangle), so the command remembers the framed
// outer size when it takes the frame away and gives that size back when it
// restores it.
//
// A maximised (or full-screen) window keeps the area the desktop gave it
// both ways: only the frame changes (the form takes no size while
// maximised), and no framed size is remembered or given back, so that
// un-maximising later returns to the size the desktop kept from before.
//
// Threading: main thread only, like the form it works on.
#pragma once

#include <optional>

namespace platform {
class TForm;
}
namespace components {
class TTitlebar;
}

namespace countdown {

class ShowWindowCommand {
public:
    // Toggles the title bar; frameless (bsNone) when it is now hidden,
    // sizeable with the remembered outer size when it is shown again.
    void Run(platform::TForm& form, components::TTitlebar& titlebar);

private:
    struct OuterSize {
        int width;
        int height;
    };
    // The outer size the window had before the frame was taken away.
    std::optional<OuterSize> FFramedSize;
};

}  // namespace countdown
