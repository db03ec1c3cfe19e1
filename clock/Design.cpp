#include "clock/Design.h"

#include <cmath>

namespace countdown {

int FontPixelSize(std::int32_t points, double dpi) {
    const double size = points > 0 ? points : kFormFontPoints;
    const double pixels = std::round(size * dpi / 72.0);
    if (!(pixels >= 1)) return 1;  // also catches a NaN dpi
    return pixels > kMaxFontPixels ? kMaxFontPixels : static_cast<int>(pixels);
}

}  // namespace countdown
