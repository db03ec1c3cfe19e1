// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

#include "platform/IntConversion.h"
#include "tests/support/RowNames.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

namespace platform {
namespace {

struct ConversionCase {
    const char* name;
    std::string text;
    std::optional<std::int32_t> expected;  // nothing: the conversion fails
};
using testsupport::PrintTo;

class IntConversionTest : public testing::TestWithParam<ConversionCase> {};

TEST_P(IntConversionTest, Converts) {
    const ConversionCase& c = GetParam();
    EXPECT_EQ(TryStrToInt(c.text), c.expected) << "text: \"" << c.text << "\"";
    EXPECT_EQ(StrToIntDef(c.text, 4242), c.expected.value_or(4242));
}

constexpr std::int32_t kMin = INT32_MIN;
constexpr std::int32_t kMax = INT32_MAX;

const ConversionCase kCases[] = {
    // The reference values.
    {"Decimal", "1000", 1000},
    {"UnitWord", "1000 ms", std::nullopt},
    {"ZeroXPrefix", "0x3E8", 1000},
    {"DollarPrefix", "$3E8", 1000},
    {"UpperZeroXLowerDigits", "0X3e8", 1000},
    {"XPrefix", "x3E8", 1000},
    {"Negative", "-1000", -1000},
    {"Plus", "+1000", 1000},
    {"NegativeHex", "-$3E8", -1000},
    {"AllOnesIsMinusOne", "$FFFFFFFF", -1},
    {"MoreThan32Bits", "$100000000", std::nullopt},
    {"ZeroXWithoutDigits", "0x", std::nullopt},
    {"Smallest", "-2147483648", kMin},
    {"BeyondLargest", "2147483648", std::nullopt},
    {"Empty", "", std::nullopt},
    {"Word", "big", std::nullopt},
    // Spaces: only U+0020, only at the start.
    {"LeadingSpaces", "   42", 42},
    {"SpacesBeforeSign", "  -42", -42},
    {"TrailingSpace", "42 ", std::nullopt},
    {"InnerSpace", "4 2", std::nullopt},
    {"SpaceAfterSign", "- 42", std::nullopt},
    {"LeadingTab", "\t42", std::nullopt},
    {"SpacesOnly", "   ", std::nullopt},
    // Signs.
    {"PlusAlone", "+", std::nullopt},
    {"MinusAlone", "-", std::nullopt},
    {"TwoSigns", "--5", std::nullopt},
    {"PlusHex", "+$10", 16},
    {"MinusZeroX", "-0x10", -16},
    {"SignAfterPrefix", "$-10", std::nullopt},
    {"MinusZero", "-0", 0},
    // Hexadecimal.
    {"DollarAlone", "$", std::nullopt},
    {"XAlone", "x", std::nullopt},
    {"NotAHexDigit", "$1G", std::nullopt},
    {"ZeroXInsideDigits", "00x10", std::nullopt},
    {"LeadingZerosFree", "$00000000FFFFFFFF", -1},
    {"LeadingZerosStillTooBig", "$0000000100000000", std::nullopt},
    {"HighBitIsSmallest", "0x0000000080000000", kMin},
    {"MinusHighBitWraps", "-$80000000", kMin},
    {"MinusAllOnes", "-$FFFFFFFF", 1},
    {"LargestHex", "$7FFFFFFF", kMax},
    // Decimal range and digits.
    {"Largest", "2147483647", kMax},
    {"BeyondSmallest", "-2147483649", std::nullopt},
    {"ManyLeadingZeros", "0000000000000000000000012", 12},
    {"HugeNumber", "99999999999999999999999999999", std::nullopt},
    {"Exponent", "1e3", std::nullopt},
    {"NonAsciiDigit", "\xD9\xA3", std::nullopt},
    {"FullwidthDigit", "\xEF\xBC\x91", std::nullopt},
    {"EmbeddedNul",
     std::string("12\0"
                 "3",
                 4),
     std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Table, IntConversionTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<ConversionCase>& info) { return info.param.name; });

}  // namespace
}  // namespace platform
