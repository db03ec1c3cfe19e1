// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

// What the program prints when its start fails: the lines Qt said while the
// application object was made, then the fault, every line with the title as
// its prefix. Each case ends its process, so each runs in a child.
#include "window/qt/StartupMessages.h"

#include <gtest/gtest.h>

#include <QtGlobal>
#include <string>

#include "clock/ErrorBox.h"
#include "tests/support/RowNames.h"

namespace {

struct StartupCase {
    const char* name;
    void (*start)();
    const char* printed;  // every line after the prefix, TITLE for the title
};

using testsupport::PrintTo;

// The expected output as a regular expression, the title put in.
std::string Expected(const char* printed) {
    std::string out = "^";
    for (const char* c = printed; *c != '\0'; ++c) {
        if (std::string(c).rfind("TITLE", 0) == 0) {
            out += countdown::ApplicationTitle();
            c += 4;
        } else if (std::string("()[].*+?^$\\|{}").find(*c) != std::string::npos) {
            out += std::string("\\") + *c;
        } else {
            out += *c;
        }
    }
    return out + "$";
}

class StartupMessagesTest : public testing::TestWithParam<StartupCase> {};

TEST_P(StartupMessagesTest, EndsWithStatusOneAndEveryLineUnderTheTitle) {
    const StartupCase& c = GetParam();
    EXPECT_EXIT(
        {
            qInstallMessageHandler(countdown::HoldStartupMessage);
            c.start();
            std::exit(0);
        },
        testing::ExitedWithCode(1), Expected(c.printed));
}

INSTANTIATE_TEST_SUITE_P(
    Starts, StartupMessagesTest,
    testing::Values(
        StartupCase{"NoDisplay",
                    [] {
                        qWarning("qt.qpa.xcb: could not connect to display :99");
                        qFatal("This application failed to start because no Qt platform plugin could be initialized.");
                    },
                    "TITLE: no display could be opened\n"},
        StartupCase{"OtherFatal",
                    [] {
                        qWarning("qt.qpa.plugin: Could not load the Qt platform plugin \"nosuch\"");
                        qFatal("no platform plugin");
                    },
                    "TITLE: qt.qpa.plugin: Could not load the Qt platform plugin \"nosuch\"\n"
                    "TITLE: no platform plugin\n"},
        StartupCase{"RefusedThread",
                    [] {
                        qWarning("a warning held back");
                        qWarning("QThread::start: Thread creation error: Resource temporarily unavailable");
                    },
                    "TITLE: a warning held back\n"
                    "TITLE: QThread::start: Thread creation error: Resource temporarily unavailable\n"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
