// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

#include "platform/ProfileReader.h"
#include "tests/support/RowNames.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

namespace platform {
namespace {

using namespace std::string_literals;

// UTF-16LE bytes of `text`, with the byte-order mark.
std::string Utf16Le(std::u16string_view text) {
    std::string out = "\xFF\xFE";
    for (char16_t u : text) {
        out += static_cast<char>(u & 0xFF);
        out += static_cast<char>(u >> 8);
    }
    return out;
}

struct ProfileCase {
    const char* name;
    std::string image;
    std::optional<std::string> duration;  // value of Settings/Duration
    bool cutShort = false;
};
using testsupport::PrintTo;

class ProfileReaderTest : public testing::TestWithParam<ProfileCase> {};

TEST_P(ProfileReaderTest, FindsDuration) {
    const ProfileCase& c = GetParam();
    EXPECT_EQ(FindProfileValue(c.image, "Settings", "Duration", c.cutShort), c.duration);
}

const std::string kLongA(kProfileValueMaxChars, 'a');

const ProfileCase kCases[] = {
    {"Plain", "[Settings]\nDuration=1000\nFontsize=80\n", "1000"},
    {"NoFinalLineEnd", "[Settings]\nDuration=1000", "1000"},
    {"EmptyValue", "[Settings]\nDuration=\n", ""},
    {"EmptyFile", "", std::nullopt},
    // Names.
    {"NamesIgnoreCase", "[sETTINGS]\nduRATion=1\n", "1"},
    {"BlanksAroundEverything", "  \t[ \tSettings\t ]  \n \t Duration \t=\t 1 2 \t\n", "1 2"},
    {"BlankInsideKeyMatters", "[Settings]\nDur ation=1\n", std::nullopt},
    {"NonAsciiNotFolded", "[SETT\xC4\xB0NGS]\nDuration=1\n", std::nullopt},
    {"TextAfterHeaderIgnored", "[Settings] ; main\nDuration=1\n", "1"},
    {"HeaderWithoutBracketIsNoHeader", "[Settings\nDuration=1\n", std::nullopt},
    {"HeaderWithoutBracketKeepsTheSection", "[Settings]\n[Other\nDuration=1\n", "1"},
    {"NameEndsAtTheLastBracket", "[Settings]x]\nDuration=1\n[Settings]\nDuration=2\n", "2"},
    {"OtherSection", "[Other]\nDuration=1\n", std::nullopt},
    {"BeforeAnySection", "Duration=1\n[Settings]\n", std::nullopt},
    {"KeyInLaterSection", "[Settings]\nFontsize=1\n[Other]\nDuration=1\n", std::nullopt},
    // First section and first key win.
    {"FirstKeyWins", "[Settings]\nDuration=1\nDURATION=2\n", "1"},
    {"OnlyFirstSectionSearched", "[Settings]\nFontsize=1\n[Other]\n[settings]\nDuration=2\n", std::nullopt},
    {"FirstSectionAfterOthers", "[A]\nDuration=1\n[Settings]\nDuration=2\n[Settings]\nDuration=3\n", "2"},
    // Lines.
    {"SplitAtFirstEquals", "[Settings]\nDuration==1=2\n", "=1=2"},
    {"LineWithoutEqualsIgnored", "[Settings]\nDuration\nDuration=3\n", "3"},
    {"EmptyKeyIsAnotherKey", "[Settings]\n=1\nDuration=2\n", "2"},
    // No comment syntax: such lines are keys of their own names.
    {"SemicolonLineIsAnotherKey", "[Settings]\n;Duration=1\n  ; x\nDuration=2\n", "2"},
    {"HashLineIsAnotherKey", "[Settings]\n#Duration=1\nDuration=2\n", "2"},
    {"CommentedHeader", ";[Settings]\nDuration=1\n[Settings]\nDuration=2\n", "2"},
    {"NoCommentAfterValue", "[Settings]\nDuration=1 ; one\n", "1 ; one"},
    // Quotes: one matching pair goes.
    {"DoubleQuotes", "[Settings]\nDuration=\"1\"\n", "1"},
    {"SingleQuotes", "[Settings]\nDuration='1'\n", "1"},
    {"BlanksInsideQuotesKept", "[Settings]\nDuration= \" 1 \" \n", " 1 "},
    {"OnlyOnePair", "[Settings]\nDuration=\"\"1\"\"\n", "\"1\""},
    {"MismatchedQuotes", "[Settings]\nDuration=\"1'\n", "\"1'"},
    {"LoneQuote", "[Settings]\nDuration=\"\n", "\""},
    {"EmptyQuotes", "[Settings]\nDuration=\"\"\n", ""},
    {"QuoteOnOneSide", "[Settings]\nDuration=\"1\n", "\"1"},
    // Length: 2047 characters.
    {"LongestValueKept", "[Settings]\nDuration=" + kLongA + "\n", kLongA},
    {"LongerValueCut", "[Settings]\nDuration=" + kLongA + "bc\n", kLongA},
    {"CutAfterQuotesGo", "[Settings]\nDuration=\"" + kLongA + "b\"\n", kLongA},
    {"CutCountsCharacters", "[Settings]\nDuration=" + kLongA.substr(1) + "\xC3\xA9z\n", kLongA.substr(1) + "\xC3\xA9"},
    {"CutCountsUtf16Units", "[Settings]\nDuration=" + kLongA.substr(2) + "\xF0\x9F\x95\x92z\n",
     kLongA.substr(2) + "\xF0\x9F\x95\x92"},
    {"CutInsideASurrogatePair", "[Settings]\nDuration=" + kLongA.substr(1) + "\xF0\x9F\x95\x92\n",
     kLongA.substr(1) + "\xEF\xBF\xBD"},
    // Line ends.
    {"CrLf", "[Settings]\r\nFontsize=2\r\nDuration=1\r\n", "1"},
    {"CrOnly", "[Settings]\rFontsize=2\rDuration=1\r", "1"},
    {"Mixed", "\r\n\n\r[Settings]\n\r\r\nDuration=1\r", "1"},
    // Encodings.
    {"Utf8Bom", "\xEF\xBB\xBF[Settings]\nDuration=1\n", "1"},
    {"Utf8Text", "[Settings]\n; \xC3\xA9t\xC3\xA9\nDuration=\xE2\x82\xAC\n", "\xE2\x82\xAC"},
    {"Utf16Le", Utf16Le(u"[Settings]\r\nDuration=1\r\n"), "1"},
    {"Utf16LeNonAscii", Utf16Le(u"; \u00E9\U0001F552\n[Settings]\nDuration=\u20AC\U0001F552\n"),
     "\xE2\x82\xAC\xF0\x9F\x95\x92"},
    {"Utf16LeLoneSurrogate", Utf16Le(u"[Settings]\nDuration=\xD800x\n"), "\xEF\xBF\xBDx"},
    {"Utf16LeOddLastByte", Utf16Le(u"[Settings]\nDuration=1") + "\x00"s, "1"},
    {"Utf16WithoutBom", Utf16Le(u"[Settings]\nDuration=1\n").substr(2), std::nullopt},
    {"Utf16BigEndianValue",
     "\xFE\xFF\x00[\x00S\x00"
     "e\x00t\x00t\x00i\x00n\x00g\x00s\x00]\x00\n\x00"
     "D\x00u\x00r\x00"
     "a\x00t\x00i\x00o\x00n\x00=\x00"
     "1"s,
     "1"},
    // A NUL ends a name or a value, as the system's reader reads them; it ends no line.
    {"NulInKey", "[Settings]\nDura\0tion=1\nDuration=2\n"s, "2"},
    {"NulEndsTheKey", "[Settings]\nDuration\0x=1\nDuration=2\n"s, "1"},
    {"NulEndsTheValue", "[Settings]\nDuration=5000\0junk\n"s, "5000"},
    {"NulEndsTheValueBeforeItsQuotesGo", "[Settings]\nDuration=\"5\0\"\n"s, "\"5"},
    {"NulEndsTheSectionName", "[Settings\0x]\nDuration=3\n"s, "3"},
    {"NulEndsNoLine", "[Settings]\nFontsize=1\0\nDuration=4\n"s, "4"},
    // A file cut short loses its last, incomplete line.
    {"CutShortLastLineDropped", "[Settings]\nFontsize=1\nDuration=12", std::nullopt, true},
    {"CutShortCompleteLineKept", "[Settings]\nDuration=12\nFonts", "12", true},
    {"CutShortSingleLine", "[Settings]", std::nullopt, true},
    {"CutShortUtf16", Utf16Le(u"[Settings]\r\nFontsize=1\r\nDuration=3"), std::nullopt, true},
};

INSTANTIATE_TEST_SUITE_P(Table, ProfileReaderTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<ProfileCase>& info) { return info.param.name; });

TEST(ProfileReaderKeysTest, KeysAreIndependent) {
    const std::string image = "[Settings]\nDuration=abc\nFontsize=12\n";
    EXPECT_EQ(FindProfileValue(image, "Settings", "Duration"), "abc");
    EXPECT_EQ(FindProfileValue(image, "Settings", "Fontsize"), "12");
    EXPECT_EQ(FindProfileValue(image, "Settings", "Other"), std::nullopt);
}

TEST(ProfileReaderKeysTest, CommentLookingAndEmptyNamesAreKeys) {
    const std::string image = "[Settings]\n;Duration=1\n# x = 2\n = 3\n";
    EXPECT_EQ(FindProfileValue(image, "Settings", ";Duration"), "1");
    EXPECT_EQ(FindProfileValue(image, "Settings", "# x"), "2");
    EXPECT_EQ(FindProfileValue(image, "Settings", ""), "3");
}

}  // namespace
}  // namespace platform
