// A program for the test of the Wine runner (tests/e2e/test_win32_wine.py).
//   exit_status.exe pass         writes a line of its own to stderr, ends with 0
//   exit_status.exe hold FILE    waits (30 s at most) until FILE exists, so
//                                that the Linux process running it can be
//                                looked at, then ends with 0
//   exit_status.exe [ANYTHING]   ends with status 1 before any output
#include <windows.h>

#include <cstdio>
#include <cstring>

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
    return 1;
}
