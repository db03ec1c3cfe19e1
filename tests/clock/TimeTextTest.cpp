// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

#include "clock/TimeText.h"
#include "tests/support/RowNames.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace countdown {
namespace {

constexpr std::int64_t kSecond = 1000;
constexpr std::int64_t kMinute = 60 * kSecond;
constexpr std::int64_t kHour = 60 * kMinute;
constexpr std::int64_t kDay = 24 * kHour;

struct TimeTextCase {
    const char* name;
    std::int64_t ms;
    std::string fmt;
    std::string expected;
};
using testsupport::PrintTo;

class TimeTextTest : public testing::TestWithParam<TimeTextCase> {};

TEST_P(TimeTextTest, Renders) {
    const TimeTextCase& c = GetParam();
    EXPECT_EQ(time2str(c.ms, c.fmt), c.expected) << "fmt: " << c.fmt;
}

const TimeTextCase kCases[] = {
    // The reference table.
    {"SixMinutes", 6 * kMinute, "hh : mm : ss", "00 : 06 : 00"},
    {"Zero", 0, "hh : mm : ss", "00 : 00 : 00"},
    {"NegativeIsZero", -1, "hh : mm : ss", "00 : 00 : 00"},
    {"NoRounding", kSecond + 999, "hh : mm : ss", "00 : 00 : 01"},
    {"UpperCaseTokens", 5 * kSecond, "HH : MM : SS", "00 : 00 : 05"},
    {"MillisecondsPadToTwo", kHour + 2 * kMinute + 3 * kSecond + 4, "hh:mm:ss.ms", "01:02:03.04"},
    {"MillisecondsThreeDigits", kHour + 2 * kMinute + 3 * kSecond + 450, "hh:mm:ss.ms", "01:02:03.450"},
    {"Days", kDay + kHour + kMinute + kSecond + 1, "dd hh : mm : ss", "01 01 : 01 : 01"},
    {"DayDropped", kDay + kHour + kMinute + kSecond + 1, "hh : mm : ss", "01 : 01 : 01"},
    {"ExactlyOneDay", kDay, "hh : mm : ss", "00 : 00 : 00"},
    // Formats without tokens, repeated tokens, replacement order.
    {"NoTokens", 12345, "time: -", "time: -"},
    {"EmptyFormat", 12345, "", ""},
    {"TokenTwice", 7 * kSecond, "ss/ss", "07/07"},
    {"SecondsBeforeMilliseconds", kMinute + kSecond, "mss", "m01"},
    {"MinutesBeforeMilliseconds", 2 * kMinute + 450, "mms", "02s"},
    {"MixedCaseTokens", kHour + 2 * kMinute + 3 * kSecond + 4, "hH:Mm:sS.mS", "01:02:03.04"},
    // Left to right, no overlap.
    {"OddRunOfLetters", kHour, "hhh", "01h"},
    {"EvenRunOfLetters", 7 * kSecond, "ssss", "0707"},
    {"MillisecondsAfterMinutesTaken", 3 * kMinute + 5, "mmms", "0305"},
    // No carry into a missing token.
    {"NoDaysHoursWrap", 2 * kDay + 5 * kHour, "hh", "05"},
    {"NoHoursMinutesWrap", 3 * kHour + 4 * kMinute, "mm:ss", "04:00"},
    {"NoMinutesSecondsWrap", 61 * kSecond, "ss", "01"},
    {"NoSecondsMillisecondsWrap", 2 * kSecond + 5, "ms", "05"},
    // Days keep their low 16 bits.
    {"MostDays", 65535 * kDay, "dd", "65535"},
    {"DaysWrapAt65536", 65536 * kDay + kHour, "dd hh", "00 01"},
    {"LargestCount", std::numeric_limits<std::int64_t>::max(), "dd hh:mm:ss.ms", "7551 07:12:55.807"},
    {"SmallestCount", std::numeric_limits<std::int64_t>::min(), "dd hh:mm:ss.ms", "00 00:00:00.00"},
    // Text: other characters stay as written, non-ASCII passes through whole.
    {"OwnCaseKept", kHour, "Time hh", "Time 01"},
    {"NonAsciiSeparator", kHour + 2 * kMinute, "hh\u2236mm", "01\u223602"},
    {"FourByteCharacter", 7 * kSecond, "\U0001F552 ss", "\U0001F552 07"},
    {"LongSIsS", 7 * kSecond + 450, "\u017F\u017F s\u017F m\u017F", "07 07 450"},
    {"LongSAlone", 7 * kSecond, "\u017Fh", "\u017Fh"},
    {"SharpSIsNotTwoS", 7 * kSecond, "\u00DF \u1E9E", "\u00DF \u1E9E"},
    {"FullwidthLettersAreNotTokens", 7 * kSecond, "\uFF53\uFF53", "\uFF53\uFF53"},
    {"InvalidBytesCopied", 7 * kSecond, "\xFFss\xC3ss\xE2\x88",
     "\xFF"
     "07\xC3"
     "07\xE2\x88"},
};

INSTANTIATE_TEST_SUITE_P(Table, TimeTextTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<TimeTextCase>& info) { return info.param.name; });

TEST(W2sTest, PadsToTwoDigitsOnly) {
    EXPECT_EQ(w2s(0), "00");
    EXPECT_EQ(w2s(9), "09");
    EXPECT_EQ(w2s(10), "10");
    EXPECT_EQ(w2s(999), "999");
    EXPECT_EQ(w2s(65535), "65535");
}

}  // namespace
}  // namespace countdown
