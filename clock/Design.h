// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

// The window's design, the same for every window of the clock: the client
// size at 96 dots per inch and how it scales at other densities, the faces
// and their design heights, and how a font size in points from the settings
// file becomes a character height.
//
// Threading: pure; no state.
#pragma once

#include <cstdint>

namespace countdown {

inline constexpr int kDesignDpi = 96;
inline constexpr int kDesignClientWidth = 814;
inline constexpr int kDesignClientHeight = 220;
// Bold cream, "Tahoma" or the face the font system puts in its place.
inline constexpr const char* kDisplayFace = "Tahoma";
// The display's character height as designed, before the settings' size.
inline constexpr int kLabelDesignPixels = 19;
// The form's own font: 8 points, 11 pixels high at 96 DPI, with a text
// height of 13 pixels there.
inline constexpr int kFormFontPoints = 8;
inline constexpr int kFormFontPixels = 11;
inline constexpr int kFormFontTextHeight = 13;
// The window's client size at a density, as the design scales it.
struct ClientSize {
    int width;
    int height;
    bool operator==(const ClientSize&) const = default;
};

// Larger glyphs overflow the font engines' metrics.
inline constexpr int kMaxFontPixels = 10000;

// A font size in points as a character height in pixels: size x dpi / 72,
// rounded. A size of 0 or below gets the form's own font size; the result is
// bounded to 1 .. kMaxFontPixels.
int FontPixelSize(std::int32_t points, double dpi);

// The form font's character height at a density: 11 pixels at 96 dots per
// inch, scaled and rounded (1 .. kMaxFontPixels).
int FormFontPixelsAt(int dpi);

// The client size the design's 814 x 220 takes when the form's font, made
// FormFontPixelsAt(dpi) high, measures textHeight pixels from line to line:
// scaled by textHeight / 13 and rounded, and exactly the design size at 96
// dots per inch, or when the font could not be measured (textHeight <= 0).
// A text height above kMaxFontPixels counts as that.
// Every window sizes itself this way, whatever its toolkit.
ClientSize ScaledClientSize(int dpi, int textHeight);

}  // namespace countdown
