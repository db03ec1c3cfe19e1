// The font-size arithmetic of the window's design.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>

#include "clock/Design.h"

namespace countdown {
namespace {

struct FontCase {
    const char* name;
    std::int32_t points;
    double dpi;
    int pixels;
    friend void PrintTo(const FontCase& c, std::ostream* os) { *os << c.name; }
};

class FontSizeTest : public testing::TestWithParam<FontCase> {};

TEST_P(FontSizeTest, PointsBecomePixels) {
    const FontCase& c = GetParam();
    EXPECT_EQ(FontPixelSize(c.points, c.dpi), c.pixels);
}

INSTANTIATE_TEST_SUITE_P(Sizes, FontSizeTest,
                         testing::Values(FontCase{"Default", 80, 96, 107}, FontCase{"Designed", 19 * 72 / 96, 96, 19},
                                         FontCase{"OneAt96", 1, 96, 1}, FontCase{"TwoRoundsUp", 2, 96, 3},
                                         FontCase{"At144", 80, 144, 160}, FontCase{"ZeroTakesTheFormFont", 0, 96, 11},
                                         FontCase{"NegativeTakesTheFormFont", -40, 96, 11},
                                         FontCase{"Int32MinTakesTheFormFont", INT32_MIN, 96, 11},
                                         FontCase{"HugeIsBounded", INT32_MAX, 96, kMaxFontPixels},
                                         FontCase{"TinyDpiNeverZero", 1, 1, 1}),
                         [](const testing::TestParamInfo<FontCase>& info) { return info.param.name; });

}  // namespace
}  // namespace countdown
