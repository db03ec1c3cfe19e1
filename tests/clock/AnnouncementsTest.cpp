// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

// What screen readers are told: the words for each change of the clock, and
// the description that names the keys beside the mouse.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "clock/Announcements.h"

namespace countdown {
namespace {

struct ChangeCase {
    const char* name;
    ClockChange change;
    const char* shown;
    const char* expected;
    friend void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }
};

class ChangeAnnouncementTest : public testing::TestWithParam<ChangeCase> {};

TEST_P(ChangeAnnouncementTest, SaysTheChangeWithTheTimeShown) {
    const ChangeCase& c = GetParam();
    EXPECT_EQ(ChangeAnnouncement(c.change, c.shown), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ChangeAnnouncementTest,
    testing::Values(
        // A start says no time: the display moves on a second later.
        ChangeCase{"Started", ClockChange::Started, "00 : 06 : 00", "running"},
        ChangeCase{"Paused", ClockChange::Paused, "00 : 05 : 55", "paused at 00 : 05 : 55"},
        ChangeCase{"Reset", ClockChange::Reset, "00 : 06 : 00", "reset to 00 : 06 : 00"},
        ChangeCase{"CountingUp", ClockChange::CountingUp, "00 : 00 : 00", "counting up from 00 : 00 : 00"},
        ChangeCase{"CountingDown", ClockChange::CountingDown, "00 : 06 : 00", "counting down from 00 : 06 : 00"},
        // The time goes in as the display shows it, whatever it holds.
        ChangeCase{"PausedPastADay", ClockChange::Paused, "24 : 00 : 01", "paused at 24 : 00 : 01"}),
    [](const testing::TestParamInfo<ChangeCase>& info) { return std::string(info.param.name); });

TEST(AccessibleHintTest, NamesTheMouseAndEveryKey) {
    const std::string hint = AccessibleHint();
    EXPECT_EQ(hint.rfind(kDisplayHint, 0), 0u) << hint;
    for (const char* phrase : {"Left click", "Right click", "Space", "Return", "Enter", "Menu key", "Shift+F10"})
        EXPECT_NE(hint.find(phrase), std::string::npos) << "no \"" << phrase << "\" in: " << hint;
}

}  // namespace
}  // namespace countdown
