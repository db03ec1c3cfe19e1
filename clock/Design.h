// The window's design, the same for every window of the clock: the client
// size at 96 dots per inch, the faces and their design heights, and how a
// font size in points from the settings file becomes a character height.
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
// Larger glyphs overflow the font engines' metrics.
inline constexpr int kMaxFontPixels = 10000;

// A font size in points as a character height in pixels: size x dpi / 72,
// rounded. A size of 0 or below gets the form's own font size; the result is
// bounded to 1 .. kMaxFontPixels.
int FontPixelSize(std::int32_t points, double dpi);

}  // namespace countdown
