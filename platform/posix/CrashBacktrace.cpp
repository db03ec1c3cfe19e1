// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

#include "platform/posix/CrashBacktrace.h"

#include <execinfo.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace platform::posix {

namespace {

struct FatalSignal {
    int number;
    const char* name;
};

constexpr FatalSignal kFatalSignals[] = {
    {SIGSEGV, "SIGSEGV"}, {SIGBUS, "SIGBUS"}, {SIGILL, "SIGILL"}, {SIGFPE, "SIGFPE"}, {SIGABRT, "SIGABRT"},
};

// Only async-signal-safe calls from here on, but for backtrace(), whose one
// unsafe step (loading libgcc on first use) is done at installation.
void Write(const char* text) {
    std::size_t left = std::strlen(text);
    while (left > 0) {
        const ssize_t n = write(STDERR_FILENO, text, left);
        if (n <= 0) return;
        text += n;
        left -= static_cast<std::size_t>(n);
    }
}

// Signal numbers are small and positive.
void WriteNumber(int value) {
    char digits[12];
    std::size_t at = sizeof digits - 1;
    digits[at] = '\0';
    unsigned rest = value > 0 ? static_cast<unsigned>(value) : 0u;
    do {
        digits[--at] = static_cast<char>('0' + rest % 10);
        rest /= 10;
    } while (rest != 0 && at > 0);
    Write(digits + at);
}

void OnFatalSignal(int number) {
    const char* name = "?";
    for (const FatalSignal& s : kFatalSignals)
        if (s.number == number) name = s.name;
    Write("countdown: fatal signal ");
    WriteNumber(number);
    Write(" (");
    Write(name);
    Write("), backtrace:\n");
    void* frames[64];
    const int count = backtrace(frames, 64);
    backtrace_symbols_fd(frames, count, STDERR_FILENO);
    // The handler was reset to the default on entry (SA_RESETHAND); the
    // signal, blocked while this runs, ends the process once it returns.
    raise(number);
}

}  // namespace

void InstallCrashBacktraceFromEnvironment() {
    const char* wanted = std::getenv("COUNTDOWN_CRASH_BACKTRACE");
    if (wanted == nullptr || *wanted == '\0') return;
    void* warmUp[1];
    backtrace(warmUp, 1);
    for (const FatalSignal& s : kFatalSignals) {
        struct sigaction current {};
        if (sigaction(s.number, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) continue;
        struct sigaction action {};
        action.sa_handler = OnFatalSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESETHAND;
        sigaction(s.number, &action, nullptr);
    }
}

}  // namespace platform::posix
