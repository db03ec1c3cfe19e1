// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

// The system's own profile reader judges ours: every settings file of the
// table is read here, natively, with our reader, and under Wine by
// profile_probe.exe with GetPrivateProfileStringW. Any difference fails the
// test unless the row names it as intended, with the reason; a listed
// difference that no longer occurs fails too, so the list stays true.
//
// The probe also reads each file with the Windows build's own reader, which
// must give what the system's gives, except past the read limit, where both
// builds follow one rule (only the file's first mebibyte counts) and the
// Windows build must give what ours gives.
//
// Environment: PROFILE_PROBE (the probe's path), WINE (default "wine"), and
// the WINEPREFIX / WINEDEBUG the probe should run with. Without a probe the
// test is skipped, and fails when CI is set.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ProfileReader.h"

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// ---- The files -----------------------------------------------------------

// UTF-16LE bytes of a UTF-8 text (no byte-order mark).
std::string Utf16Le(std::string_view utf8) {
    std::string out;
    auto unit = [&](char32_t u) {
        out += static_cast<char>(u & 0xFF);
        out += static_cast<char>((u >> 8) & 0xFF);
    };
    for (std::size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        const int len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        char32_t cp = len == 1 ? b : b & (0x3F >> (len - 1));
        for (int k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        i += static_cast<std::size_t>(len);
        if (cp >= 0x10000) {
            unit(0xD800 + ((cp - 0x10000) >> 10));
            unit(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            unit(cp);
        }
    }
    return out;
}

std::string Utf16Be(std::string_view utf8) {
    std::string out = Utf16Le(utf8);
    for (std::size_t i = 0; i + 1 < out.size(); i += 2) std::swap(out[i], out[i + 1]);
    return out;
}

std::string Repeat(std::string_view piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

struct FileCase {
    const char* name;
    std::string bytes;
    const char* section;
    const char* key;
    // Why the two readers may differ on this file; nullptr: they must agree.
    const char* intended = nullptr;
};

const char* const kAnsiReason =
    "UTF-8 without a byte-order mark: the system reads it in the ANSI code page, which depends on the "
    "locale; ours reads UTF-8, the text encoding of Linux. The system's keys and values are ASCII, where "
    "both agree.";

const char* const kReadLimitReason =
    "Ours reads only the first mebibyte of a file, so that a huge or endless file cannot cost the clock "
    "time and memory at every reset; the system reads the whole file. Settings files are a few lines. "
    "The Windows build follows ours there.";

std::vector<FileCase> Cases() {
    const std::string head = "[Settings]\r\n";
    const std::string long2047 = Repeat("7", 2047);
    // A literal is never put in front of a std::string below: GCC 12 at -O3
    // warns falsely there (-Wrestrict, GCC bug 105651).
    const std::string bom = "\xEF\xBB\xBF";
    const std::string comment = ";";
    return {
        // Line ends.
        {"crlf", head + "Duration=1000\r\nFontsize=80\r\n", "Settings", "Fontsize"},
        {"lf", "[Settings]\nDuration=1000\n", "Settings", "Duration"},
        {"cr", "[Settings]\rDuration=1000\rFontsize=80\r", "Settings", "Fontsize"},
        {"mixed_line_ends", "[Settings]\r\nA=1\nDuration=2\rFontsize=3\r\n", "Settings", "Duration"},
        {"no_final_line_end", "[Settings]\nDuration=1000", "Settings", "Duration"},
        {"empty_file", "", "Settings", "Duration"},
        // Blanks, tabs and quotes.
        {"blanks_around", head + "   Duration   =   1000   \r\n", "Settings", "Duration"},
        {"tabs_around", head + "\tDuration\t=\t1000\t\r\n", "Settings", "Duration"},
        {"blanks_in_header", "[  Settings\t]\r\nDuration=5\r\n", "Settings", "Duration"},
        {"blank_inside_key", head + "Dur ation=5\r\n", "Settings", "Dur ation"},
        {"double_quotes", head + "Duration=\"1000\"\r\n", "Settings", "Duration"},
        {"single_quotes", head + "Duration='1000'\r\n", "Settings", "Duration"},
        {"blanks_inside_quotes", head + "Duration=\" 10 \"\r\n", "Settings", "Duration"},
        {"unmatched_quote", head + "Duration=\"1000\r\n", "Settings", "Duration"},
        {"mismatched_quotes", head + "Duration=\"1000'\r\n", "Settings", "Duration"},
        {"doubled_quotes", head + "Duration=\"\"1\"\"\r\n", "Settings", "Duration"},
        {"blank_value", head + "Duration=   \r\n", "Settings", "Duration"},
        {"empty_value", head + "Duration=\r\n", "Settings", "Duration"},
        // Names.
        {"section_case", "[SETTINGS]\r\nDuration=7\r\n", "Settings", "Duration"},
        {"key_case", head + "dUrAtIoN=7\r\n", "Settings", "Duration"},
        {"non_ascii_case", "\xEF\xBB\xBF[Settings]\r\n\xC3\x84nderung=1\r\n", "Settings", "\xC3\xA4nderung"},
        {"other_section", "[Other]\r\nDuration=7\r\n", "Settings", "Duration"},
        {"key_before_section", "Duration=7\r\n[Settings]\r\n", "Settings", "Duration"},
        // Duplicates.
        {"duplicate_key", head + "Duration=1\r\nDuration=2\r\n", "Settings", "Duration"},
        {"duplicate_section_first_has_key", head + "Duration=1\r\n[Settings]\r\nDuration=2\r\n", "Settings",
         "Duration"},
        {"duplicate_section_second_has_key", head + "Fontsize=1\r\n[Other]\r\n[settings]\r\nDuration=2\r\n", "Settings",
         "Duration"},
        // Comment-looking lines.
        {"semicolon_line", head + ";Duration=1\r\nDuration=2\r\n", "Settings", "Duration"},
        {"semicolon_key_asked", head + ";Duration=1\r\n", "Settings", ";Duration"},
        {"hash_line", head + "#Duration=1\r\nDuration=2\r\n", "Settings", "Duration"},
        {"hash_key_asked", head + "#Duration=1\r\n", "Settings", "#Duration"},
        {"semicolon_after_value", head + "Duration=1 ; ms\r\n", "Settings", "Duration"},
        {"commented_header", ";[Settings]\r\nDuration=1\r\n", "Settings", "Duration"},
        // Section headers.
        {"text_after_header", "[Settings] ; main\r\nDuration=4\r\n", "Settings", "Duration"},
        {"unclosed_header", "[Settings\r\nDuration=4\r\n", "Settings", "Duration"},
        {"unclosed_header_inside", head + "Duration=3\r\n[Settings\r\nFontsize=4\r\n", "Settings", "Fontsize"},
        {"bracket_in_header", "[Set]tings]\r\nDuration=4\r\n", "Set]tings", "Duration"},
        // Keys and lines.
        {"empty_key_name", head + "=5\r\nDuration=6\r\n", "Settings", ""},
        {"empty_key_name_others", head + "=5\r\nDuration=6\r\n", "Settings", "Duration"},
        {"line_without_equals", head + "Duration\r\nFontsize=2\r\n", "Settings", "Duration"},
        {"equals_in_value", head + "Duration==1=2\r\n", "Settings", "Duration"},
        // Encodings.
        {"utf8_bom", "\xEF\xBB\xBF[Settings]\r\nDuration=1000\r\n", "Settings", "Duration"},
        {"utf8_bom_non_ascii",
         "\xEF\xBB\xBF[Settings]\r\nName=Gr\xC3\xBC\xC3\x9F"
         "e \xE2\x82\xAC\r\n",
         "Settings", "Name"},
        {"utf8_no_bom_non_ascii",
         head + "Name=Gr\xC3\xBC\xC3\x9F"
                "e\r\n",
         "Settings", "Name", kAnsiReason},
        {"utf8_no_bom_ascii_value",
         head + "Name=Gr\xC3\xBC\xC3\x9F"
                "e\r\nDuration=9\r\n",
         "Settings", "Duration"},
        {"utf16le_bom", "\xFF\xFE" + Utf16Le("[Settings]\r\nDuration=1000\r\n"), "Settings", "Duration"},
        {"utf16le_bom_non_ascii",
         "\xFF\xFE" + Utf16Le("[Settings]\r\nName=Gr\xC3\xBC\xC3\x9F"
                              "e\r\n"),
         "Settings", "Name"},
        {"utf16le_no_bom", Utf16Le("[Settings]\r\nDuration=1000\r\n"), "Settings", "Duration"},
        {"utf16be_bom", "\xFE\xFF" + Utf16Be("[Settings]\r\nDuration=1000\r\n"), "Settings", "Duration"},
        {"garbage_bytes", "\x01\x02\xFF\xFE\x80[Settings]\r\nDuration=1\r\n", "Settings", "Duration"},
        {"garbage_then_file", "\x80\x81\xFE\r\n[Settings]\r\nDuration=1\r\n", "Settings", "Duration"},
        {"nul_in_value", head + "Duration=12"s + '\0' + "34\r\nFontsize=5\r\n", "Settings", "Fontsize"},
        {"nul_ends_value", head + "Duration=5000"s + '\0' + "junk\r\n", "Settings", "Duration"},
        {"nul_before_closing_quote", head + "Duration=\"5"s + '\0' + "\"\r\n", "Settings", "Duration"},
        {"nul_ends_key", head + "Dura"s + '\0' + "tion=1\r\nDuration=2\r\n", "Settings", "Dura"},
        {"nul_ends_key_others", head + "Duration"s + '\0' + "x=1\r\nDuration=2\r\n", "Settings", "Duration"},
        {"nul_ends_section", "[Settings"s + '\0' + "x]\r\nDuration=3\r\n", "Settings", "Duration"},
        // Length: a buffer of 2048 characters holds 2047 and the end mark.
        {"value_2047", head + "V=" + long2047 + "\r\n", "Settings", "V"},
        {"value_2048", head + "V=" + long2047 + "8\r\n", "Settings", "V"},
        {"value_5000", head + "V=" + Repeat("0123456789", 500) + "\r\n", "Settings", "V"},
        {"value_long_quoted", head + "V=\"" + long2047 + "8\"\r\n", "Settings", "V"},
        {"value_long_cut_in_surrogate_pair", bom + head + "V=" + Repeat("a", 2046) + "\xF0\x9F\x98\x80\r\n", "Settings",
         "V"},
        // Past the read limit: 1025 lines of 1024 bytes fill more than a mebibyte.
        {"key_after_one_mebibyte", head + Repeat(comment + Repeat("x", 1021) + "\r\n", 1025) + "Duration=1\r\n",
         "Settings", "Duration", kReadLimitReason},
        {"section_after_one_mebibyte", Repeat(comment + Repeat("x", 1021) + "\r\n", 1025) + head + "Duration=1\r\n",
         "Settings", "Duration", kReadLimitReason},
        {"key_in_first_mebibyte_of_a_longer_file",
         head + "Duration=1\r\n" + Repeat(comment + Repeat("x", 1021) + "\r\n", 1025), "Settings", "Duration"},
        {"value_cut_by_the_read_limit",
         head + comment + Repeat("x", 1048576 - 12 - 1 - 2 - 12) + "\r\nDuration=123456789\r\n", "Settings", "Duration",
         kReadLimitReason},
        {"one_line_past_the_read_limit", head + "Duration=" + Repeat("1", 1048576), "Settings", "Duration",
         kReadLimitReason},
        {"utf16_past_the_read_limit",
         "\xFF\xFE" + Utf16Le(head + "Duration=4\r\n" + Repeat(comment + Repeat("x", 1021) + "\r\n", 513)), "Settings",
         "Duration"},
        {"value_long_bom_non_ascii", bom + head + "V=" + Repeat("\xC3\xA9", 2100) + "\r\n", "Settings", "V"},
    };
}

// ---- Running the judge ---------------------------------------------------

// The path under Wine's drive Z:, which maps the Unix root.
std::string WinePath(const fs::path& p) {
    std::string out = "Z:" + p.string();
    for (char& c : out)
        if (c == '/') c = '\\';
    return out;
}

std::string Hex(std::string_view bytes) {
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += kDigits[c >> 4];
        out += kDigits[c & 15];
    }
    return out;
}

// The probe's answer per query: "found <hex>" or "missing".
std::vector<std::string> RunProbe(const std::string& probe, const fs::path& list, std::string& error) {
    const char* wine = std::getenv("WINE");
    const std::string command =
        std::string(wine && *wine ? wine : "wine") + " '" + probe + "' '" + WinePath(list) + "' </dev/null 2>&1";
    std::vector<std::string> lines;
    FILE* out = ::popen(command.c_str(), "r");
    if (!out) {
        error = "cannot run: " + command;
        return lines;
    }
    std::string line;
    for (int c; (c = std::fgetc(out)) != EOF;) {
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else if (c != '\r') {
            line += static_cast<char>(c);
        }
    }
    const int status = ::pclose(out);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) error = command + " failed: " + line;
    return lines;
}

std::string Describe(const std::string& answer) {
    if (answer == "missing") return "missing";
    std::string text;
    const std::string hex = answer.substr(answer.find(' ') + 1);
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        text += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    // Appended, not a literal put in front: GCC 12 at -O3 warns falsely on that
    // (-Wrestrict, GCC bug 105651).
    std::string quoted(1, '"');
    if (text.size() > 40) return quoted.append(text, 0, 20) + "...\" (" + std::to_string(text.size()) + " bytes)";
    return quoted.append(text) + '"';
}

class ProfileDifferential : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/countdown-differential-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        FDir = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(FDir, ignored);
    }
    fs::path FDir;
};

TEST_F(ProfileDifferential, SystemReaderAgreesWithOurs) {
    const char* probe = std::getenv("PROFILE_PROBE");
    if (!probe || !fs::exists(probe)) {
        if (std::getenv("CI")) FAIL() << "PROFILE_PROBE does not name the Windows build's profile_probe.exe";
        GTEST_SKIP() << "no Windows build: set PROFILE_PROBE to profile_probe.exe";
    }
    const std::vector<FileCase> cases = Cases();
    ASSERT_GE(cases.size(), 30u);
    std::ofstream list(FDir / "queries.txt", std::ios::binary);
    for (const FileCase& c : cases) {
        const fs::path file = FDir / (std::string(c.name) + ".ini");
        std::ofstream(file, std::ios::binary) << c.bytes;
        list << WinePath(file) << '\t' << c.section << '\t' << c.key << '\n';
    }
    list.close();

    std::string error;
    const std::vector<std::string> answers = RunProbe(probe, FDir / "queries.txt", error);
    ASSERT_TRUE(error.empty()) << error;
    ASSERT_EQ(answers.size(), cases.size());

    const std::string kMissing = "\x01missing";
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const FileCase& c = cases[i];
        const std::size_t tab = answers[i].find('\t');
        ASSERT_NE(tab, std::string::npos) << c.name << ": the probe answers " << answers[i];
        const std::string systems = answers[i].substr(0, tab);
        const std::string windowsBuilds = answers[i].substr(tab + 1);
        const std::string ours =
            platform::ReadProfileString((FDir / (std::string(c.name) + ".ini")).string(), c.section, c.key, kMissing);
        const std::string oursAnswer = ours == kMissing ? "missing" : "found " + Hex(ours);
        const bool same = oursAnswer == systems;
        if (c.intended) {
            EXPECT_FALSE(same) << c.name << ": listed as an intended difference, but both read " << Describe(systems);
        } else {
            EXPECT_TRUE(same) << c.name << ": the system reads " << Describe(systems) << ", ours "
                              << Describe(oursAnswer);
        }
        const bool pastTheLimit = c.bytes.size() > platform::kProfileReadLimitBytes;
        const std::string& rule = pastTheLimit ? oursAnswer : systems;
        EXPECT_EQ(windowsBuilds, rule) << c.name << ": the Windows build reads " << Describe(windowsBuilds) << ", but "
                                       << (pastTheLimit ? "ours" : "the system's") << " reads " << Describe(rule);
    }
}

}  // namespace
