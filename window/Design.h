// The window's design, with no toolkit: sizes at the design DPI, faces,
// colours, and the font-size arithmetic every window uses.
//
// Threading: constants and a pure function.
#pragma once

#include <cstdint>

namespace countdown {

inline constexpr int kDesignDpi = 96;
inline constexpr int kDesignClientWidth = 814;
inline constexpr int kDesignClientHeight = 220;
// Bold cream, "Tahoma" or the face the font system puts in its place.
inline constexpr const char* kDisplayFace = "Tahoma";
// The display's text colour, cream, on the form's black.
struct Rgb {
    int red, green, blue;
};
inline constexpr Rgb kCream{255, 251, 240};
// The display's character height as designed, before the settings' size.
inline constexpr int kLabelDesignPixels = 19;
// The form's own font: 8 points, 11 pixels at 96 DPI.
inline constexpr int kFormFontPoints = 8;
inline constexpr int kFormFontPixels = 11;
// Larger glyphs overflow the font engine's metrics.
inline constexpr int kMaxFontPixels = 10000;

// A font size in points as a character height in pixels: size x dpi / 72,
// rounded. A size of 0 or below gets the form's own font size; the result is
// bounded to 1 .. kMaxFontPixels.
int FontPixelSize(std::int32_t points, double dpi);

}  // namespace countdown
