// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

#include "clock/Design.h"

#include <cmath>

namespace countdown {

namespace {

// value x numerator / denominator, rounded half away from zero, in 64 bits.
int ScaleRounded(int value, int numerator, int denominator) {
    const std::int64_t product = std::int64_t(value) * numerator;
    const std::int64_t half = denominator / 2;
    return static_cast<int>(product >= 0 ? (product + half) / denominator : (product - half) / denominator);
}

}  // namespace

int FontPixelSize(std::int32_t points, double dpi) {
    const double size = points > 0 ? points : kFormFontPoints;
    const double pixels = std::round(size * dpi / 72.0);
    if (!(pixels >= 1)) return 1;  // also catches a NaN dpi
    return pixels > kMaxFontPixels ? kMaxFontPixels : static_cast<int>(pixels);
}

int FormFontPixelsAt(int dpi) {
    const int pixels = dpi > 0 ? ScaleRounded(kFormFontPixels, dpi, kDesignDpi) : kFormFontPixels;
    return pixels < 1 ? 1 : pixels > kMaxFontPixels ? kMaxFontPixels : pixels;
}

ClientSize ScaledClientSize(int dpi, int textHeight) {
    if (dpi == kDesignDpi || textHeight <= 0) return {kDesignClientWidth, kDesignClientHeight};
    if (textHeight > kMaxFontPixels) textHeight = kMaxFontPixels;
    return {ScaleRounded(kDesignClientWidth, textHeight, kFormFontTextHeight),
            ScaleRounded(kDesignClientHeight, textHeight, kFormFontTextHeight)};
}

}  // namespace countdown
