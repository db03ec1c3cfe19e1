// The application's title from its executable's path, and where Guarded()
// sends an exception: the test's presenter, else the window's box.
#include "clock/ErrorBox.h"

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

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
                    TitleCase{"DotInAFolder", "/x/v1.2/clock", "clock"},
                    TitleCase{"NoFolder", "Timer", "Timer"},
                    TitleCase{"NonAsciiLetters", "/x/\xC3\x84RGER\xC3\x9C", "\xC3\x84rger\xC3\xBC"},
                    TitleCase{"NotUtf8", "/x/\xFF\xC3Z", "\xFF\xC3z"},
                    TitleCase{"DotFirst", "/x/.hidden", ""}, TitleCase{"Empty", "", ""}),
    RowName);

#ifdef _WIN32
// Folders the Windows way: drives, back slashes, shares.
INSTANTIATE_TEST_SUITE_P(
    WindowsNames, TitleTest,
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

}  // namespace
}  // namespace countdown
