// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

// Backtraces of fatal signals: each signal the handler covers ends the
// process by that signal after one line naming it and the frames of the
// thread that took it, out to main and the start of the program; without the
// variable, or where a handler is already installed, nothing changes. Each
// case runs in a child process of its own (a death test).
//
// The frames are asked for by address, which every build gives, with or
// without a symbol table or debug information: what a build's symbols and
// source lines make of them is the end-to-end runs' check
// (tests/e2e/crash.py, test_crash.py).
#include "platform/posix/CrashBacktrace.h"
#include "tests/support/RowNames.h"

#include <dlfcn.h>
#include <execinfo.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

struct FatalSignalRow {
    const char* name;
    int number;
};
using testsupport::PrintTo;

class CrashBacktraceTest : public ::testing::TestWithParam<FatalSignalRow> {};

// In the child: the signal back to its default (a sanitizer of this build
// may hold it), the variable as given, the handler, the signal.
[[noreturn]] void CrashWith(int number, const char* variable) {
    signal(number, SIG_DFL);
    if (variable != nullptr)
        setenv("COUNTDOWN_CRASH_BACKTRACE", variable, 1);
    else
        unsetenv("COUNTDOWN_CRASH_BACKTRACE");
    platform::posix::InstallCrashBacktraceFromEnvironment();
    raise(number);
    _exit(0);
}

// What an emulator adds after the program's own output. A cross build runs
// its tests under one (COUNTDOWN_TEST_EMULATOR, tests/CMakeLists.txt), and
// qemu-user, when the program it runs dies by a signal, writes a line of its
// own before it dies by the same signal itself:
//   qemu: uncaught target signal 11 (Segmentation fault) - core dumped
// Natively nothing may follow.
std::string EmulatorsLine(int number) {
    const char* emulator = std::getenv("COUNTDOWN_TEST_EMULATOR");
    if (emulator == nullptr || *emulator == '\0') return "";
    return "(qemu: uncaught target signal " + std::to_string(number) + " \\([^)]*\\) - core dumped\n)?";
}

// The frames that called the test's body, one a line as backtrace_symbols_fd
// writes them ("MODULE(SYMBOL+OFFSET)[ADDRESS]"), as a pattern that holds
// them in order and to the end of the output: googletest's frames, main's,
// the C library's start of the program, _start. A death test forks (the
// "fast" style, set below), so the child that crashes inside the body has
// these very return addresses outside it; a backtrace that stops short of
// main, or leaves a frame out, does not match (the caller ends the pattern
// with "$"). The frames up to the body's (this function's return address),
// which differ from the child's, are left out: backtrace() itself may add
// one (a sanitizer's interceptor).
struct Callers {
    std::string pattern;
    bool reachStart = false;  // __libc_start_main, which calls main, is one of them
};

[[gnu::noinline]] Callers CallersOfTheTestBody() {
    void* frames[64];
    const int count = backtrace(frames, 64);
    int body = 0;
    while (body < count && frames[body] != __builtin_return_address(0)) ++body;
    Callers callers;
    for (int i = body + 1; i < count; ++i) {
        char address[40];
        std::snprintf(address, sizeof address, "%p", frames[i]);
        callers.pattern += std::string(i == body + 1 ? "" : "[^[]*") + "\\[" + address + "\\]\n";
        Dl_info info{};
        if (dladdr(frames[i], &info) != 0 && info.dli_sname != nullptr &&
            std::string(info.dli_sname) == "__libc_start_main")
            callers.reachStart = true;
    }
    return callers;
}

TEST_P(CrashBacktraceTest, WritesTheSignalAndEveryFrameOutToMainThenEndsByIt) {
    GTEST_FLAG_SET(death_test_style, "fast");
    const FatalSignalRow row = GetParam();
    const std::string line =
        "countdown: fatal signal " + std::to_string(row.number) + " \\(" + row.name + "\\), backtrace:\n";
    const Callers callers = CallersOfTheTestBody();
    ASSERT_TRUE(callers.reachStart) << "this process's own backtrace does not reach the start of the program";
    // The handler's own frames and the child's inside the body come first.
    // Under qemu the handler runs on a frame of qemu's making (a return
    // address in no module, qemu's sigreturn), and the frames past it are
    // the program's own, out to _start, as natively.
    EXPECT_EXIT(CrashWith(row.number, "1"), ::testing::KilledBySignal(row.number),
                line + ".*" + callers.pattern + EmulatorsLine(row.number) + "$");
}

TEST_P(CrashBacktraceTest, WithoutTheVariableTheSignalIsUntouched) {
    const FatalSignalRow row = GetParam();
    // Appended, not "^" + a temporary: GCC 12's optimiser warns of an
    // overlapping copy there that cannot happen (-Wrestrict, a Release build).
    std::string nothing = "^";
    nothing += EmulatorsLine(row.number) + "$";
    EXPECT_EXIT(CrashWith(row.number, nullptr), ::testing::KilledBySignal(row.number), nothing);
    EXPECT_EXIT(CrashWith(row.number, ""), ::testing::KilledBySignal(row.number), nothing);
}

void KeptHandler(int) {
    static const char kText[] = "the handler installed first\n";
    (void)!write(STDERR_FILENO, kText, sizeof kText - 1);
    _exit(3);
}

TEST_P(CrashBacktraceTest, AHandlerInstalledFirstKeepsTheSignal) {
    const FatalSignalRow row = GetParam();
    auto child = [&] {
        signal(row.number, KeptHandler);
        setenv("COUNTDOWN_CRASH_BACKTRACE", "1", 1);
        platform::posix::InstallCrashBacktraceFromEnvironment();
        raise(row.number);
        _exit(0);
    };
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(3), "^the handler installed first\n$");
}

INSTANTIATE_TEST_SUITE_P(FatalSignals, CrashBacktraceTest,
                         ::testing::Values(FatalSignalRow{"SIGSEGV", SIGSEGV}, FatalSignalRow{"SIGBUS", SIGBUS},
                                           FatalSignalRow{"SIGILL", SIGILL}, FatalSignalRow{"SIGFPE", SIGFPE},
                                           FatalSignalRow{"SIGABRT", SIGABRT}),
                         [](const ::testing::TestParamInfo<FatalSignalRow>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
