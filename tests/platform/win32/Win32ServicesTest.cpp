// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

// What the Windows build does its own way: the system's profile reader behind
// our reader's contract, thread priorities as the system's own levels, and
// what the system's refusals leave behind.
#include <windows.h>
#include <psapi.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>

#include "platform/Event.h"
#include "platform/PeriodicTimer.h"
#include "platform/ProfileReader.h"
#include "platform/Thread.h"
#include "platform/win32/SystemCalls.h"
#include "platform/win32/WideText.h"
#include "tests/support/FileTimes.h"
#include "tests/support/TestThreads.h"
#include "tests/support/RowNames.h"

namespace {
// Allocations of at least this many bytes are refused with std::bad_alloc,
// as on a system out of memory; the others are served as usual.
std::atomic<std::size_t> gRefuseAllocationsFrom{SIZE_MAX};
}  // namespace

void* operator new(std::size_t size) {
    if (size >= gRefuseAllocationsFrom.load(std::memory_order_relaxed)) throw std::bad_alloc();
    if (void* block = std::malloc(size ? size : 1)) return block;
    throw std::bad_alloc();
}

namespace {

using platform::TThreadPriority;

// A scratch folder under the temporary folder, with a non-ASCII name so that
// every path goes through the UTF-8 / UTF-16 seam; removed afterwards.
class ProfileReaderTest : public testing::Test {
protected:
    void SetUp() override {
        wchar_t temp[MAX_PATH + 1];
        ASSERT_NE(::GetTempPathW(MAX_PATH + 1, temp), 0u);
        FDir = platform::win32::WideToUtf8(temp) + "countdown-\xC3\xA9t\xC3\xA9-" +
               std::to_string(::GetCurrentProcessId());
        // Left over by a run that failed with the file held open: Wine gives
        // a new session the process ids of the last one.
        ASSERT_TRUE(::CreateDirectoryW(platform::win32::Utf8ToWide(FDir).c_str(), nullptr) ||
                    ::GetLastError() == ERROR_ALREADY_EXISTS);
    }
    void TearDown() override {
        for (const char* name : {"settings.ini", "sub\\x.ini"})
            ::DeleteFileW(platform::win32::Utf8ToWide(Path(name)).c_str());
        ::RemoveDirectoryW(platform::win32::Utf8ToWide(Path("sub")).c_str());
        ::RemoveDirectoryW(platform::win32::Utf8ToWide(FDir).c_str());
    }
    std::string Path(const char* name) const { return FDir + "\\" + name; }
    void Write(const char* name, const std::string& bytes) const {
        std::ofstream(std::filesystem::path(platform::win32::Utf8ToWide(Path(name))), std::ios::binary) << bytes;
    }
    static std::string Read(const std::string& path) {
        return platform::ReadProfileString(path, "Settings", "Duration", "fallback");
    }
    std::string FDir;
};

TEST_F(ProfileReaderTest, ReadsTheValueFromAnAbsolutePath) {
    Write("settings.ini", "[Settings]\r\nDuration=1000\r\n");
    EXPECT_EQ(Read(Path("settings.ini")), "1000");
    EXPECT_EQ(platform::ReadProfileString(Path("settings.ini"), "Settings", "Fontsize", "80"), "80");
}

TEST_F(ProfileReaderTest, AnythingButAnExistingFileReadsAsMissing) {
    ASSERT_TRUE(::CreateDirectoryW(platform::win32::Utf8ToWide(Path("sub")).c_str(), nullptr));
    Write("settings.ini", "[Settings]\r\nDuration=1000\r\n");
    const struct {
        const char* name;
        std::string path;
    } rows[] = {
        {"empty path", ""},
        {"missing file", Path("missing.ini")},
        {"folder", Path("sub")},
        {"bare name (the system would look in the Windows folder)", "settings.ini"},
        {"relative path", "sub\\..\\settings.ini"},
        {"device name", Path("CON")},
        {"embedded NUL", Path("settings.ini") + std::string(1, '\0') + "x"},
    };
    for (const auto& row : rows) EXPECT_EQ(Read(row.path), "fallback") << row.name;
}

TEST_F(ProfileReaderTest, LongValueArrivesCutTo2047Characters) {
    Write("settings.ini", "[Settings]\r\nDuration=" + std::string(3000, '7') + "\r\n");
    EXPECT_EQ(Read(Path("settings.ini")), std::string(2047, '7'));
}

TEST_F(ProfileReaderTest, FlushWritesNothingAndCreatesNothing) {
    const std::string bytes = "[Settings]\r\nDuration=1\r\n";
    Write("settings.ini", bytes);
    ASSERT_EQ(Read(Path("settings.ini")), "1");  // the system now caches the file
    platform::FlushProfileCache(Path("settings.ini"));
    platform::FlushProfileCache(Path("missing.ini"));
    platform::FlushProfileCache(Path("sub\\x.ini"));
    std::ifstream in(std::filesystem::path(platform::win32::Utf8ToWide(Path("settings.ini"))), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), bytes);
    EXPECT_EQ(::GetFileAttributesW(platform::win32::Utf8ToWide(Path("missing.ini")).c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(::GetFileAttributesW(platform::win32::Utf8ToWide(FDir + "\\sub").c_str()), INVALID_FILE_ATTRIBUTES);
}

// The system's reader keeps the files it read, and takes its copy for the
// file's content while the file keeps the write time it had then (Wine's:
// a write time more than 2.1 s old). An edit that leaves the write time as
// it was (a copy tool that keeps times, a coarse file system) is seen only
// once the copy is flushed.
TEST_F(ProfileReaderTest, AnEditThatKeepsTheWriteTimeIsSeenAfterTheFlush) {
    const std::string path = Path("settings.ini");
    const std::filesystem::path file(platform::win32::Utf8ToWide(path));
    Write("settings.ini", "[Settings]\r\nDuration=1\r\n");
    const auto anHourAgo = testsupport::AgeWriteTime(file, std::chrono::hours(1));
    ASSERT_EQ(Read(path), "1");  // the system now holds its copy
    Write("settings.ini", "[Settings]\r\nDuration=2\r\n");
    testsupport::SetWriteTime(file, anHourAgo);
    if (Read(path) != "1") std::printf("note: the system's reader did not hide the edit here\n");
    platform::FlushProfileCache(path);
    EXPECT_EQ(Read(path), "2");
}

// The process's peak working set, in bytes.
SIZE_T PeakWorkingSet() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    return ::GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof counters) ? counters.PeakWorkingSetSize : 0;
}

// The system's reader takes a whole file into memory, and so does its flush;
// a file past the read limit never reaches it and is read by its head. 100 MB
// of zeros with the settings first, sparse where the file system allows.
TEST_F(ProfileReaderTest, AFilePastTheReadLimitCostsOnlyItsHead) {
    Write("settings.ini", "[Settings]\r\nDuration=7\r\n");
    const HANDLE file = ::CreateFileW(platform::win32::Utf8ToWide(Path("settings.ini")).c_str(), GENERIC_WRITE, 0,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    LARGE_INTEGER size{};
    size.QuadPart = 100'000'000;
    const bool sized = ::SetFilePointerEx(file, size, nullptr, FILE_BEGIN) && ::SetEndOfFile(file);
    ::CloseHandle(file);
    ASSERT_TRUE(sized);

    const SIZE_T before = PeakWorkingSet();
    ASSERT_NE(before, 0u);
    EXPECT_EQ(Read(Path("settings.ini")), "7");
    EXPECT_EQ(platform::ReadProfileString(Path("settings.ini"), "Settings", "Fontsize", "80"), "80");
    platform::FlushProfileCache(Path("settings.ini"));
    const SIZE_T grown = PeakWorkingSet() - before;
    EXPECT_LT(grown, SIZE_T{32} << 20) << "the peak working set grew by " << (grown >> 20) << " MiB";
}

// A file past the read limit is read into a buffer as long as the limit.
// With no memory for it the read ends in std::bad_alloc, and the file is
// closed all the same: it opens again for exclusive use.
TEST_F(ProfileReaderTest, NoMemoryForTheHeadLeavesTheFileClosed) {
    Write("settings.ini", "[Settings]\r\nDuration=7\r\n" + std::string(platform::kProfileReadLimitBytes, ';'));
    gRefuseAllocationsFrom = platform::kProfileReadLimitBytes;
    EXPECT_THROW(Read(Path("settings.ini")), std::bad_alloc);
    gRefuseAllocationsFrom = SIZE_MAX;
    const HANDLE alone = ::CreateFileW(platform::win32::Utf8ToWide(Path("settings.ini")).c_str(), GENERIC_READ, 0,
                                       nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_NE(alone, INVALID_HANDLE_VALUE) << "the file is still open elsewhere (error " << ::GetLastError() << ")";
    if (alone != INVALID_HANDLE_VALUE) ::CloseHandle(alone);
}

// ---- Thread priorities ----------------------------------------------------

struct PriorityRow {
    const char* name;
    TThreadPriority value;
    int systemLevel;
};
using testsupport::PrintTo;

class PriorityTest : public testing::TestWithParam<PriorityRow> {};

TEST_P(PriorityTest, SetsTheSystemLevelAndReadsItBack) {
    const PriorityRow& row = GetParam();
    platform::AutoResetEvent release;
    testsupport::FnThread thread([&](testsupport::FnThread&) { release.Wait(); });
    thread.Resume();
    ASSERT_TRUE(testsupport::WaitUntil([&] { return thread.tid != 0; }, testsupport::milliseconds(2000)));
    thread.SetPriority(row.value);
    EXPECT_EQ(thread.Priority(), row.value);
    // The system sees the level too, not only our reading of it.
    const HANDLE handle = ::OpenThread(THREAD_QUERY_INFORMATION, FALSE, static_cast<DWORD>(thread.tid.load()));
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(::GetThreadPriority(handle), row.systemLevel);
    ::CloseHandle(handle);
    release.Signal();
}

INSTANTIATE_TEST_SUITE_P(Win32, PriorityTest,
                         testing::Values(PriorityRow{"Idle", TThreadPriority::tpIdle, THREAD_PRIORITY_IDLE},
                                         PriorityRow{"Lowest", TThreadPriority::tpLowest, THREAD_PRIORITY_LOWEST},
                                         PriorityRow{"Lower", TThreadPriority::tpLower, THREAD_PRIORITY_BELOW_NORMAL},
                                         PriorityRow{"Normal", TThreadPriority::tpNormal, THREAD_PRIORITY_NORMAL},
                                         PriorityRow{"Higher", TThreadPriority::tpHigher, THREAD_PRIORITY_ABOVE_NORMAL},
                                         PriorityRow{"Highest", TThreadPriority::tpHighest, THREAD_PRIORITY_HIGHEST},
                                         PriorityRow{"TimeCritical", TThreadPriority::tpTimeCritical,
                                                     THREAD_PRIORITY_TIME_CRITICAL}),
                         [](const testing::TestParamInfo<PriorityRow>& info) { return info.param.name; });

// ---- Refusals the system makes only rarely ---------------------------------

// Stand-ins for the system's calls, with its calling convention (a lambda
// has none on 32-bit Windows).
BOOL WINAPI RefusePriority(HANDLE, int) {
    ::SetLastError(ERROR_PRIVILEGE_NOT_HELD);
    return FALSE;
}
MMRESULT WINAPI RefuseKill(UINT) { return MMSYSERR_ERROR; }
DWORD gRefusal = 0;
HANDLE WINAPI RefuseThread(SECURITY_ATTRIBUTES*, SIZE_T, LPTHREAD_START_ROUTINE, void*, DWORD, DWORD*) {
    ::SetLastError(gRefusal);
    return nullptr;
}

// Puts the system's calls back however the test ends.
class RefusalTest : public testing::Test {
protected:
    ~RefusalTest() override { platform::win32::SystemCalls::Restore(); }
};

TEST_F(RefusalTest, APriorityRefusedForWantOfPrivilegeIsAThreadError) {
    platform::win32::SystemCalls::Get().setThreadPriority = RefusePriority;
    platform::AutoResetEvent release;
    testsupport::FnThread thread([&](testsupport::FnThread&) { release.Wait(); });
    thread.Resume();
    ASSERT_TRUE(testsupport::WaitUntil([&] { return thread.tid != 0; }, testsupport::milliseconds(2000)));
    try {
        thread.SetPriority(TThreadPriority::tpHighest);
        ADD_FAILURE() << "the refusal was taken for success";
    } catch (const platform::EThread& e) {
        EXPECT_NE(std::string(e.what()).find("(" + std::to_string(ERROR_PRIVILEGE_NOT_HELD) + ")"), std::string::npos)
            << e.what();
    }
    EXPECT_EQ(thread.Priority(), TThreadPriority::tpNormal);
    release.Signal();
}

// The system's code for a refused thread reaches the error as the system's
// text for it: each code its own text, and a code the system has no text
// for by its number.
TEST_F(RefusalTest, AThreadTheSystemWillNotStartIsAThreadCreationErrorWithItsText) {
    const struct {
        const char* name;
        DWORD code;
        std::string text;
    } rows[] = {
        {"out of memory", ERROR_NOT_ENOUGH_MEMORY, platform::win32::SystemErrorText(ERROR_NOT_ENOUGH_MEMORY)},
        {"no more threads", ERROR_MAX_THRDS_REACHED, platform::win32::SystemErrorText(ERROR_MAX_THRDS_REACHED)},
        {"a code without text", 0x20004711, "error " + std::to_string(0x20004711)},
    };
    ASSERT_NE(rows[0].text, rows[1].text);
    platform::win32::SystemCalls::Get().createThread = RefuseThread;
    for (const auto& row : rows) {
        gRefusal = row.code;
        try {
            testsupport::FnThread thread([](testsupport::FnThread&) {});
            ADD_FAILURE() << row.name << ": a thread was made";
        } catch (const platform::EThread& e) {
            EXPECT_EQ(std::string(e.what()), "Thread creation error: " + row.text) << row.name;
        }
    }
    // Given back the system's call, threads start again.
    platform::win32::SystemCalls::Restore();
    std::atomic<bool> ran{false};
    {
        testsupport::FnThread thread([&](testsupport::FnThread&) { ran = true; });
        thread.Resume();
        thread.WaitFor();
    }
    EXPECT_TRUE(ran);
}

std::atomic<int> gTicks{0};
void CountTick(std::uint32_t, void*) { ++gTicks; }

TEST_F(RefusalTest, ARefusedKillKeepsTheTimerRecordedAndAKillThatWorksEndsIt) {
    const platform::TPeriodicTimerCounters before = platform::PeriodicTimerCounters();
    const std::uint32_t id = platform::TimeSetEvent(5, 1, CountTick, nullptr, platform::kTimePeriodic);
    ASSERT_NE(id, 0u);
    platform::win32::SystemCalls::Get().timeKillEvent = RefuseKill;
    EXPECT_EQ(platform::TimeKillEvent(id), unsigned(MMSYSERR_ERROR));
    EXPECT_EQ(platform::PeriodicTimerCounters().live, before.live + 1) << "the refused timer lost its record";
    // Still ticking, and still ours to kill.
    const int ticks = gTicks.load();
    EXPECT_TRUE(testsupport::WaitUntil([&] { return gTicks.load() > ticks; }, testsupport::milliseconds(5000)));
    platform::win32::SystemCalls::Restore();
    EXPECT_EQ(platform::TimeKillEvent(id), unsigned(TIMERR_NOERROR));
    const platform::TPeriodicTimerCounters after = platform::PeriodicTimerCounters();
    EXPECT_EQ(after.live, before.live);
    EXPECT_EQ(after.kills, before.kills + 1);
}

}  // namespace
