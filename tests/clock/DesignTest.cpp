// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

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

struct SizeCase {
    const char* name;
    int dpi;
    int textHeight;
    ClientSize size;
    friend void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.name; }
};

class ClientSizeTest : public testing::TestWithParam<SizeCase> {};

TEST_P(ClientSizeTest, FollowsTheFormFontsTextHeight) {
    const SizeCase& c = GetParam();
    const ClientSize size = ScaledClientSize(c.dpi, c.textHeight);
    EXPECT_EQ(size.width, c.size.width);
    EXPECT_EQ(size.height, c.size.height);
}

// At 96 dots per inch the design's size stands whatever the font measures;
// elsewhere the text height alone decides, the density not at all.
INSTANTIATE_TEST_SUITE_P(
    Densities, ClientSizeTest,
    testing::Values(SizeCase{"At96", 96, 13, {814, 220}}, SizeCase{"At96ATallerFont", 96, 16, {814, 220}},
                    SizeCase{"At96AShorterFont", 96, 12, {814, 220}}, SizeCase{"At120", 120, 16, {1002, 271}},
                    SizeCase{"At144", 144, 19, {1190, 322}}, SizeCase{"At192", 192, 26, {1628, 440}},
                    SizeCase{"At72", 72, 10, {626, 169}}, SizeCase{"At144AShorterFont", 144, 13, {814, 220}},
                    SizeCase{"Unmeasured", 120, 0, {814, 220}}, SizeCase{"NegativeHeight", 144, -5, {814, 220}},
                    SizeCase{"HugeHeightIsBounded", 144, INT32_MAX, {626154, 169231}}),
    [](const testing::TestParamInfo<SizeCase>& info) { return info.param.name; });

TEST(FormFontTest, ScalesElevenPixelsWithTheDensity) {
    const struct {
        int dpi, pixels;
    } rows[] = {{96, 11}, {120, 14}, {144, 17}, {192, 22}, {72, 8}, {1, 1}, {0, 11}, {-96, 11}};
    for (const auto& row : rows) EXPECT_EQ(FormFontPixelsAt(row.dpi), row.pixels) << row.dpi << " dpi";
}

}  // namespace
}  // namespace countdown
