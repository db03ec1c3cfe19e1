// Stand-in until the toolkit-free display arithmetic is shared from window/:
// the design constants and FontPixelSize, as the Qt window has them.
#pragma once

#include <cmath>
#include <cstdint>

namespace countdown {

inline constexpr int kDesignDpi = 96;
inline constexpr int kDesignClientWidth = 814;
inline constexpr int kDesignClientHeight = 220;
inline constexpr const char* kDisplayFace = "Tahoma";
inline constexpr int kFormFontPoints = 8;
inline constexpr int kMaxFontPixels = 10000;

inline int FontPixelSize(std::int32_t points, double dpi) {
    const double size = points > 0 ? points : kFormFontPoints;
    const double pixels = std::round(size * dpi / 72.0);
    if (!(pixels >= 1)) return 1;
    return pixels > kMaxFontPixels ? kMaxFontPixels : static_cast<int>(pixels);
}

}  // namespace countdown
