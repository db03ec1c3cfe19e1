// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

#include "platform/TextCase.h"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

TEST(LowerCase, MapsEveryLetterAndKeepsTheRest) {
    struct Row {
        const char* text;
        const char* lower;
    };
    for (const Row& row : {Row{"", ""}, Row{"COUNTDOWN 2.EXE", "countdown 2.exe"}, Row{"already", "already"},
                           Row{"\xC3\x84RGER", "\xC3\xA4rger"},          // Ä
                           Row{"\xCE\xA3\xCE\x9F", "\xCF\x83\xCE\xBF"},  // Greek capitals
                           Row{"A\xFF"
                               "B\xC3",
                               "a\xFF"
                               "b\xC3"},  // not UTF-8: kept
                           Row{"\xC3\x84\xC0\xAF\xED\xA0\x80\xC3\x84",
                               "\xC3\xA4\xC0\xAF\xED\xA0\x80\xC3\xA4"}}) {  // overlong, surrogate
        EXPECT_EQ(LowerCase(row.text), row.lower) << row.text;
    }
}

}  // namespace
}  // namespace platform
