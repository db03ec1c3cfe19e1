// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

// The application's title from its executable's path, and where Guarded()
// sends an exception: the test's presenter, else the window's box.
#include "clock/ErrorBox.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/ModulePath.h"
#include "tests/support/ScratchDir.h"

namespace countdown {
namespace {

struct TitleCase {
    const char* name;
    const char* path;
    const char* title;
};

void PrintTo(const TitleCase& c, std::ostream* os) { *os << c.path; }

class TitleTest : public testing::TestWithParam<TitleCase> {};

TEST_P(TitleTest, IsTheFileNameUpToItsFirstDotWithTheRestLowerCase) {
    const TitleCase& c = GetParam();
    EXPECT_EQ(ApplicationTitleFor(c.path), c.title) << c.path;
}

std::string RowName(const testing::TestParamInfo<TitleCase>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(
    Names, TitleTest,
    testing::Values(TitleCase{"Plain", "/usr/bin/countdown", "countdown"},
                    TitleCase{"Capitalised", "/usr/bin/Countdown", "Countdown"},
                    TitleCase{"UpperCase", "/opt/COUNTDOWN.EXE", "Countdown"},
                    TitleCase{"UpToTheFirstDot", "/x/my.clock.v2", "my"},
                    TitleCase{"DotInAFolder", "/x/v1.2/clock", "clock"}, TitleCase{"NoFolder", "Timer", "Timer"},
                    TitleCase{"NonAsciiLetters", "/x/\xC3\x84RGER\xC3\x9C", "\xC3\x84rger\xC3\xBC"},
                    TitleCase{"NotUtf8", "/x/\xFF\xC3Z", "\xFF\xC3z"}, TitleCase{"DotFirst", "/x/.hidden", ""},
                    TitleCase{"Empty", "", ""}),
    RowName);

#ifdef _WIN32
// Folders the Windows way: drives, back slashes, shares.
INSTANTIATE_TEST_SUITE_P(WindowsNames, TitleTest,
                         testing::Values(TitleCase{"Drive", "C:\\Apps\\COUNTDOWN.EXE", "Countdown"},
                                         TitleCase{"LowerCase", "C:\\Apps\\countdown.exe", "countdown"},
                                         TitleCase{"NoDot", "C:\\Apps\\NODOT", "Nodot"},
                                         TitleCase{"DotInADriveFolder", "C:\\My.Programs\\Timer.exe", "Timer"},
                                         TitleCase{"Slashes", "D:/x/clock.v2.exe", "clock"},
                                         TitleCase{"Share", "\\\\server\\share\\\xC3\x84RGER.EXE", "\xC3\x84rger"}),
                         RowName);
#endif

class GuardedTest : public testing::Test {
protected:
    ~GuardedTest() override {
        SetErrorPresenter({});
        SetErrorBox({});
    }
    std::vector<std::string> boxed, presented;
};

TEST_F(GuardedTest, AnEscapingExceptionGoesToThePresenterElseTheBoxAndTheCallerCarriesOn) {
    SetErrorBox([this](const std::string&, const std::string& message) { boxed.push_back(message); });
    Guarded([] { throw std::runtime_error("first"); });
    SetErrorPresenter([this](const std::string& title, const std::string& message) {
        EXPECT_EQ(title, ApplicationTitle());
        presented.push_back(message);
    });
    Guarded([] { throw 42; });
    Guarded([] {});
    SetErrorPresenter({});
    Guarded([] { throw std::logic_error("third"); });
    EXPECT_EQ(boxed, (std::vector<std::string>{"first", "third"}));
    EXPECT_EQ(presented, std::vector<std::string>{"Unknown exception"});
}

TEST_F(GuardedTest, WithNoBoxTheMessageGoesToStandardError) {
    testing::internal::CaptureStderr();
    ShowError("no window yet");
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(printed, ApplicationTitle() + ": no window yet\n");
}

// A box may never come up (no thread for the window system's own needs):
// the message is on stderr before the box is asked for.
TEST_F(GuardedTest, TheMessageIsOnStandardErrorBeforeTheBoxIsShown) {
    std::string printedBefore = "(the box was not shown)";
    SetErrorBox(
        [&](const std::string&, const std::string&) { printedBefore = testing::internal::GetCapturedStderr(); });
    testing::internal::CaptureStderr();
    ShowError("Thread creation error: Resource temporarily unavailable");
    EXPECT_EQ(printedBefore, ApplicationTitle() + ": Thread creation error: Resource temporarily unavailable\n");
}

#ifndef _WIN32
// A package upgrade replaces the program's file while it runs, and the
// system then names the executable "<path> (deleted)". A copy of this test
// program, run as a child, installs a box as a window does at its start,
// replaces its own file and shows an error; the parent reads the box's title.
// In a cross build the child runs under the build's emulator
// (COUNTDOWN_TEST_EMULATOR), as this program does. qemu-user answers
// readlink("/proc/self/exe") itself, with the path it started, and never
// with " (deleted)": there the case shows that the child finds its own name
// after the swap, not that the title outlives the system's renaming.
TEST(ApplicationTitleTest, StaysAsItWasAtTheStartWhenTheProgramFileIsReplaced) {
    if (std::getenv("COUNTDOWN_TITLE_CHILD") != nullptr) {
        std::string boxTitle = "(none)";
        SetErrorBox([&](const std::string& title, const std::string&) { boxTitle = title; });
        const std::string self = platform::ModuleFileName();
        std::filesystem::remove(self);
        std::filesystem::copy_file(std::getenv("COUNTDOWN_TITLE_CHILD"), self);
        ShowError("after the upgrade");
        SetErrorBox({});
        std::printf("box title: [%s]\n", boxTitle.c_str());
        return;
    }
    const std::filesystem::path dir = testsupport::MakeScratchDir("countdown-title");
    const std::filesystem::path copy = dir / "countdown-copy";
    const std::string self = platform::ModuleFileName();
    std::filesystem::copy_file(self, copy);
    const char* emulator = std::getenv("COUNTDOWN_TEST_EMULATOR");
    const std::string command = "COUNTDOWN_TITLE_CHILD='" + self + "' " + (emulator ? emulator : "") + " '" +
                                copy.string() + "' --gtest_filter=ApplicationTitleTest.* 2>&1";
    std::string output;
    if (FILE* child = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, child)) > 0;) output.append(buffer, n);
        EXPECT_EQ(::pclose(child), 0) << output;
    } else {
        ADD_FAILURE() << "cannot run " << command;
    }
    std::filesystem::remove_all(dir);
    EXPECT_NE(output.find("box title: [countdown-copy]"), std::string::npos) << output;
}
#endif

}  // namespace
}  // namespace countdown
