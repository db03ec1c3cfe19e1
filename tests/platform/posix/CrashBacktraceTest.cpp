// Backtraces of fatal signals: each signal the handler covers ends the
// process by that signal after one line naming it and the frames of the
// thread that took it; without the variable, or where a handler is already
// installed, nothing changes. Each case runs in a child process of its own
// (a death test).
#include "platform/posix/CrashBacktrace.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

namespace {

struct FatalSignalRow {
    const char* name;
    int number;
};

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

TEST_P(CrashBacktraceTest, WritesTheSignalAndFramesThenEndsByIt) {
    const FatalSignalRow row = GetParam();
    const std::string line = "countdown: fatal signal " + std::to_string(row.number) + " \\(" + row.name +
                             "\\), backtrace:\n";
    // At least the handler's own frame, as backtrace_symbols_fd writes it.
    EXPECT_EXIT(CrashWith(row.number, "1"), ::testing::KilledBySignal(row.number), line + ".*\\[0x[0-9a-f]+\\]");
}

TEST_P(CrashBacktraceTest, WithoutTheVariableTheSignalIsUntouched) {
    const FatalSignalRow row = GetParam();
    EXPECT_EXIT(CrashWith(row.number, nullptr), ::testing::KilledBySignal(row.number), "^$");
    EXPECT_EXIT(CrashWith(row.number, ""), ::testing::KilledBySignal(row.number), "^$");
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
