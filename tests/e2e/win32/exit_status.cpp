// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

// A program for the test of the Wine runner (tests/e2e/test_win32_wine.py).
//   exit_status.exe pass         writes a line of its own to stderr, ends with 0
//   exit_status.exe hold FILE    waits (30 s at most) until FILE exists, so
//                                that the Linux process running it can be
//                                looked at, then ends with 0
//   exit_status.exe crash        sets a winmm timer and kills it, as every
//                                clock and timer test does, then writes
//                                through a null pointer: under Wine 8.0 such a
//                                program ends with status 0, not with the
//                                exception's code
//   exit_status.exe [ANYTHING]   ends with status 1 before any output
#include <windows.h>
#include <mmsystem.h>

#include <cstdio>
#include <cstring>

namespace {
void CALLBACK Tick(UINT, UINT, DWORD_PTR, DWORD_PTR, DWORD_PTR) {}
}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "pass") == 0) {
        std::fputs("exit_status: the program's own line\n", stderr);
        return 0;
    }
    if (argc >= 3 && std::strcmp(argv[1], "hold") == 0) {
        for (int i = 0; i < 600 && GetFileAttributesA(argv[2]) == INVALID_FILE_ATTRIBUTES; ++i) {
            Sleep(50);
        }
        return 0;
    }
    if (argc >= 2 && std::strcmp(argv[1], "crash") == 0) {
        const UINT id = timeSetEvent(10, 1, Tick, 0, TIME_PERIODIC);
        Sleep(50);
        if (id != 0) timeKillEvent(id);
        std::fputs("exit_status: writing through a null pointer\n", stderr);
        std::fflush(stderr);
        *static_cast<volatile int*>(nullptr) = 1;
    }
    return 1;
}
