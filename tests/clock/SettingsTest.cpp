// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

#include "clock/Settings.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <utility>

#include "platform/ModulePath.h"
#include "platform/ProfileReader.h"
#include "tests/support/FileTimes.h"
#include "tests/support/RowNames.h"
#include "tests/support/ScratchDir.h"

namespace countdown {

void PrintTo(const ClockSettings& s, std::ostream* os) { *os << "{" << s.durationMs << ", " << s.fontSize << "}"; }

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using Values = ClockSettings;
using testsupport::PrintTo;

const Values kDefaults{kDefaultDurationMs, kDefaultFontSize};

// ---- Path ----------------------------------------------------------------

struct PathCase {
    const char* name;
    std::string exe;
    std::string ini;
};

class SettingsPathTest : public testing::TestWithParam<PathCase> {};

TEST_P(SettingsPathTest, ReplacesOrAppendsExtension) { EXPECT_EQ(SettingsPathFor(GetParam().exe), GetParam().ini); }

#ifdef _WIN32
// "\\" and ":" end a folder or drive; "/" is no separator here.
const PathCase kPathCases[] = {
    {"ExtensionReplaced", "D:\\tools\\countdown.exe", "D:\\tools\\countdown.ini"},
    {"NoExtensionAppended", "D:\\tools\\countdown", "D:\\tools\\countdown.ini"},
    {"LastDotOnly", "D:\\tools\\count.down.exe", "D:\\tools\\count.down.ini"},
    {"DotInDirectory", "D:\\v1.2\\countdown", "D:\\v1.2\\countdown.ini"},
    {"DotBeforeDrive", "a.b:countdown", "a.b:countdown.ini"},
    {"UncPath", "\\\\server\\share.x\\countdown.exe", "\\\\server\\share.x\\countdown.ini"},
    {"TrailingDot", "D:\\tools\\countdown.", "D:\\tools\\countdown.ini"},
    {"RelativeName", "countdown.exe", "countdown.ini"},
};
#else
const PathCase kPathCases[] = {
    {"ExtensionReplaced", "/opt/tools/countdown.exe", "/opt/tools/countdown.ini"},
    {"NoExtensionAppended", "/opt/tools/countdown", "/opt/tools/countdown.ini"},
    {"LastDotOnly", "/opt/tools/count.down.bin", "/opt/tools/count.down.ini"},
    {"DotInDirectory", "/opt/v1.2/countdown", "/opt/v1.2/countdown.ini"},
    {"DotsInDirectoryAndName", "/opt/v1.2/countdown.x", "/opt/v1.2/countdown.ini"},
    {"TrailingDot", "/opt/tools/countdown.", "/opt/tools/countdown.ini"},
    {"RelativeName", "countdown.exe", "countdown.ini"},
    {"IniKeptIni", "/opt/countdown.ini", "/opt/countdown.ini"},
};
#endif

INSTANTIATE_TEST_SUITE_P(Table, SettingsPathTest, testing::ValuesIn(kPathCases),
                         [](const testing::TestParamInfo<PathCase>& info) { return info.param.name; });

TEST(SettingsPathTest, LiesBesideTheRunningExecutable) {
    const std::string exePath = platform::ModuleFileName();
    const fs::path exe = exePath;
    EXPECT_TRUE(exe.is_absolute());
    EXPECT_TRUE(fs::is_regular_file(exe));
#ifdef _WIN32
    EXPECT_EQ(exe.filename(), "clock_settings_test.exe");
    EXPECT_EQ(SettingsPath(), exePath.substr(0, exePath.size() - 4) + ".ini");
#else
    EXPECT_EQ(exe.filename(), "clock_settings_test");
    EXPECT_EQ(SettingsPath(), exePath + ".ini");
#endif
}

// ---- Files ---------------------------------------------------------------

class SettingsFileTest : public testing::Test {
protected:
    void SetUp() override {
        FDir = testsupport::MakeScratchDir("countdown-settings");
        FPath = (FDir / "countdown.ini").string();
    }
    void TearDown() override { fs::remove_all(FDir); }

    void Write(const std::string& bytes, const std::string& path) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        ASSERT_TRUE(out.good());
    }
    void Write(const std::string& bytes) { Write(bytes, FPath); }

    // `head` followed by NUL bytes up to `size`, without writing them, then
    // `tail`.
    void WriteSparse(const std::string& head, std::uintmax_t size, const std::string& tail = "") {
        Write(head);
#ifdef _WIN32
        // Through the system: the C library's way there writes the zeros.
        const HANDLE file = ::CreateFileW(fs::path(FPath).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                          FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        LARGE_INTEGER end{};
        end.QuadPart = static_cast<LONGLONG>(size);
        const bool sized = ::SetFilePointerEx(file, end, nullptr, FILE_BEGIN) && ::SetEndOfFile(file);
        ::CloseHandle(file);
        ASSERT_TRUE(sized);
#else
        fs::resize_file(FPath, size);
#endif
        if (tail.empty()) return;
        std::fstream out(FPath, std::ios::binary | std::ios::in | std::ios::out);
        out.seekp(static_cast<std::streamoff>(size));
        out.write(tail.data(), static_cast<std::streamsize>(tail.size()));
        ASSERT_TRUE(out.good());
    }

    fs::path FDir;
    std::string FPath;
};

struct ValueCase {
    const char* name;
    std::string line;
    Values expected;
};
using testsupport::PrintTo;

class SettingsValueTest : public SettingsFileTest, public testing::WithParamInterface<ValueCase> {};

TEST_P(SettingsValueTest, ReadsLine) {
    const std::string image = "[Settings]\n" + GetParam().line + "\n";
    Write(image);
    EXPECT_EQ(ReadClockSettings(FPath), GetParam().expected) << GetParam().line;
    EXPECT_EQ(ClockSettingsFromImage(image), GetParam().expected) << GetParam().line;
}

// The conversion itself is IntConversionTest's table (platform/); these rows
// show that its result reaches each key, the default where it fails.
const ValueCase kValueCases[] = {
    {"Decimal", "Duration=1000", {1000, 80}},
    // The conversion's own prefixes, which the C library's do not know.
    {"Dollar", "Duration=$3E8", {1000, 80}},
    {"Negative", "Duration=-1000", {-1000, 80}},
    // Not a number as a whole: the default, not the number it starts with.
    {"UnitWord", "Duration=1000 ms", {360000, 80}},
    {"FontWord", "Fontsize=big", {360000, 80}},
    // No range check; quotes and blanks as the reader gives them.
    {"ZeroPasses", "Duration=0\nFontsize=-5", {0, -5}},
    {"BothKeys", "Fontsize=12\nDuration=1000", {1000, 12}},
    {"KeysIndependent", "Duration=abc\nFontsize=12", {360000, 12}},
    {"QuotedWithSpaces", "Duration=\" 0x10\"", {16, 80}},
    {"TrailingBlankInsideQuotes", "Duration=\"16 \"", {360000, 80}},
};

INSTANTIATE_TEST_SUITE_P(Table, SettingsValueTest, testing::ValuesIn(kValueCases),
                         [](const testing::TestParamInfo<ValueCase>& info) { return info.param.name; });

TEST_F(SettingsFileTest, DefaultFileGivesDefaults) {
    Write("[Settings]\r\nDuration=360000\r\nFontsize=80\r\n");
    EXPECT_EQ(ReadClockSettings(FPath), kDefaults);
    Write(
        "\xFF\xFE[\0S\0e\0t\0t\0i\0n\0g\0s\0]\0\n\0F\0o\0n\0t\0s\0i\0z\0e\0=\0"
        "9\0"s);
    EXPECT_EQ(ReadClockSettings(FPath), (Values{360000, 9}));
}

TEST_F(SettingsFileTest, NothingToReadGivesDefaults) {
    EXPECT_EQ(ReadClockSettings(FPath), kDefaults);  // no file
    EXPECT_EQ(ReadClockSettings(""), kDefaults);
    EXPECT_EQ(ReadClockSettings(FDir.string()), kDefaults);
    EXPECT_EQ(ReadClockSettings(FPath + "/below-a-missing-file"), kDefaults);
    Write("");
    EXPECT_EQ(ReadClockSettings(FPath), kDefaults);  // an empty file
}

// Linux's own: devices, FIFOs, permissions, sparse files, locks and our
// reader's read limit. The Windows reader's own cases are in
// tests/platform/win32.
#ifndef _WIN32
TEST_F(SettingsFileTest, DevicesAndFailingReadsGiveDefaults) {
    EXPECT_EQ(ReadClockSettings("/dev/null"), kDefaults);
    EXPECT_EQ(ReadClockSettings("/dev/zero"), kDefaults);       // endless if it were read
    EXPECT_EQ(ReadClockSettings("/proc/self/mem"), kDefaults);  // a regular file whose read fails
}

TEST_F(SettingsFileTest, FifoNeitherBlocksNorIsRead) {
    ASSERT_EQ(::mkfifo(FPath.c_str(), 0600), 0);
    EXPECT_EQ(ReadClockSettings(FPath), kDefaults);  // no writer: opening it would block
    // With a writer holding settings in the pipe, they are still not taken.
    const int writer = ::open(FPath.c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(writer, 0);
    const std::string text = "[Settings]\nDuration=1\n";
    ASSERT_EQ(::write(writer, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    EXPECT_EQ(ReadClockSettings(FPath), kDefaults);
    ::close(writer);
    EXPECT_TRUE(fs::is_fifo(FPath));  // still a FIFO
}

// A link is followed to what it names; one that leads nowhere, to itself
// or to an endless device gives the defaults.
TEST_F(SettingsFileTest, SymbolicLinks) {
    Write("[Settings]\nDuration=7\n", (FDir / "real.ini").string());
    const struct {
        const char* name;
        const char* target;
        Values expected;
    } rows[] = {
        {"to a good file", "real.ini", {7, 80}},
        {"dangling", "nowhere.ini", kDefaults},
        {"to itself", "countdown.ini", kDefaults},
        {"to /dev/zero", "/dev/zero", kDefaults},
    };
    for (const auto& row : rows) {
        fs::remove(FPath);
        fs::create_symlink(row.target, FPath);
        EXPECT_EQ(ReadClockSettings(FPath), row.expected) << row.name;
    }
}

TEST_F(SettingsFileTest, UnreadableFileGivesDefaults) {
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not stop root; /proc/self/mem covers a failing read";
    Write("[Settings]\nDuration=1\n");
    ASSERT_EQ(::chmod(FPath.c_str(), 0), 0);
    EXPECT_EQ(ReadClockSettings(FPath), kDefaults);
}

// An open that fails on a file that is there, for root too (whom
// permissions do not stop): no file descriptor left.
TEST_F(SettingsFileTest, AFailedOpenGivesDefaults) {
    Write("[Settings]\nDuration=1\n");
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit none = saved;
    none.rlim_cur = 0;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &none), 0);
    const Values read = ReadClockSettings(FPath);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &saved), 0);
    EXPECT_EQ(read, kDefaults);
    EXPECT_EQ(ReadClockSettings(FPath), (Values{1, 80}));
}

#endif

TEST_F(SettingsFileTest, BinaryGarbageAndNuls) {
    std::mt19937 random(12345);
    std::string garbage(64 * 1024, '\0');
    for (char& c : garbage) c = static_cast<char>(random());
    Write(garbage);
    EXPECT_EQ(ReadClockSettings(FPath), kDefaults);
    Write(garbage + "\n[Settings]\nDuration=5\n");
    EXPECT_EQ(ReadClockSettings(FPath), (Values{5, 80}));

    const std::string nuls(4096, '\0');
    Write(nuls);
    EXPECT_EQ(ReadClockSettings(FPath), kDefaults);
    Write("[Settings]\nDuration=7\n" + nuls + "\nFontsize=9\n");
    EXPECT_EQ(ReadClockSettings(FPath), (Values{7, 9}));
}

// Past the read limit only the file's first mebibyte counts, on both
// systems: a huge file costs neither time nor memory, and settings far
// beyond the limit are not seen.
TEST_F(SettingsFileTest, HugeFiles) {
    const struct {
        const char* name;
        std::string head;
        std::uintmax_t size;
        std::string tail;
        Values expected;
    } rows[] = {
        {"100 MB, settings first", "[Settings]\nDuration=1234\nFontsize=20\n", 100'000'000, "", {1234, 20}},
        {"100 MB, settings at the end", "", 100'000'000, "\n[Settings]\nDuration=1234\n", kDefaults},
        {"2 GB, settings first", "[Settings]\nDuration=1234\nFontsize=20\n", std::uintmax_t{2} << 30, "", {1234, 20}},
        {"just past the limit, settings at the end", "", platform::kProfileReadLimitBytes, "\n[Settings]\nDuration=1\n",
         kDefaults},
        {"one 100 MB line", "[Settings]\nFontsize=20\nDuration=", 100'000'000, "1\n", {360000, 20}},
    };
    for (const auto& row : rows) {
        WriteSparse(row.head, row.size, row.tail);
        EXPECT_EQ(ReadClockSettings(FPath), row.expected) << row.name;
    }
}

TEST_F(SettingsFileTest, MegabyteLines) {
    const std::string x(1000 * 1000, 'x');
    const std::string nines(1000 * 1000, '9');
    Write("[Settings]\nJunk=" + x + "\nDuration=77\nFontsize=" + nines + "\n");
    EXPECT_EQ(ReadClockSettings(FPath), (Values{77, 80}));
    Write("[Settings]\nFontsize=" + std::string(1000 * 1000, ' ') + "15\n");
    EXPECT_EQ(ReadClockSettings(FPath), (Values{360000, 15}));
}

TEST_F(SettingsFileTest, ValueCutByReadLimitIsNotTaken) {
    // "Duration=123456789" straddles the read limit: "Duration=123" lies
    // inside it, the rest outside.
    const std::string head = "[Settings]\nFontsize=12\n;";
    const std::string line = "Duration=123456789\n";
    const std::size_t padding = platform::kProfileReadLimitBytes - head.size() - 1 - 12;
    const std::string text = head + std::string(padding, 'x') + "\n" + line;
    ASSERT_EQ(text.substr(platform::kProfileReadLimitBytes - 12, 12), "Duration=123");
    Write(text);
    EXPECT_EQ(ReadClockSettings(FPath), (Values{360000, 12}));
}

TEST_F(SettingsFileTest, ChangesBetweenReads) {
    Write("[Settings]\nDuration=1000\nFontsize=20\n");
    EXPECT_EQ(ReadClockSettings(FPath), (Values{1000, 20}));
    Write("[Settings]\nDuration=5\n");
    EXPECT_EQ(ReadClockSettings(FPath), (Values{5, 80}));
    const std::string other = (FDir / "other.ini").string();
    Write("[Settings]\nFontsize=30\n", other);
    fs::rename(other, FPath);
    EXPECT_EQ(ReadClockSettings(FPath), (Values{360000, 30}));
    fs::remove(FPath);
    EXPECT_EQ(ReadClockSettings(FPath), kDefaults);
    fs::create_directory(FPath);
    EXPECT_EQ(ReadClockSettings(FPath), kDefaults);
}

// Windows' profile reader keeps a copy of what it read, which it takes for
// the file while the write time stays as it was: the read lets go of it
// each time, so an edit that keeps the write time is read all the same.
TEST_F(SettingsFileTest, AnEditThatKeepsTheWriteTimeIsReadNextTime) {
    Write("[Settings]\nDuration=1000\nFontsize=20\n");
    const auto anHourAgo = testsupport::AgeWriteTime(FPath, std::chrono::hours(1));
    ASSERT_EQ(ReadClockSettings(FPath), (Values{1000, 20}));
    Write("[Settings]\nDuration=2000\nFontsize=30\n");
    testsupport::SetWriteTime(FPath, anHourAgo);
    EXPECT_EQ(ReadClockSettings(FPath), (Values{2000, 30}));
}

#ifndef _WIN32
TEST_F(SettingsFileTest, ReplacedWhileReadingGivesWholeValues) {
    // A writer swaps two versions in atomically; every key read comes whole
    // from one of them.
    const std::string a = "[Settings]\nDuration=1111\nFontsize=11\n";
    const std::string b = "[Settings]\nDuration=2222222\nFontsize=22\n" + std::string(8192, ';') + "\n";
    Write(a);
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        const std::string next = (FDir / "next.ini").string();
        for (int i = 0; !stop; ++i) {
            Write(i % 2 ? a : b, next);
            fs::rename(next, FPath);
        }
    });
    for (int i = 0; i < 300; ++i) {
        const auto [duration, fontSize] = ReadClockSettings(FPath);
        EXPECT_TRUE(duration == 1111 || duration == 2222222) << duration;
        EXPECT_TRUE(fontSize == 11 || fontSize == 22) << fontSize;
    }
    stop = true;
    writer.join();
}

TEST_F(SettingsFileTest, OnlyReads) {
    EXPECT_EQ(ReadClockSettings(FPath), kDefaults);
    EXPECT_FALSE(fs::exists(FPath));  // never created

    const std::string text = "[Settings]\nDuration=1\n";
    Write(text);
    ASSERT_EQ(::chmod(FPath.c_str(), 0444), 0);
    const auto before = fs::last_write_time(FPath);
    // Another holder's exclusive lock neither blocks nor fails the read.
    const int holder = ::open(FPath.c_str(), O_RDONLY);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(ReadClockSettings(FPath), (Values{1, 80}));
    ::close(holder);
    EXPECT_EQ(fs::last_write_time(FPath), before);
    std::ifstream in(FPath, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), text);
}
#endif

}  // namespace
}  // namespace countdown
