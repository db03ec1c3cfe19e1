// A program for the test of the Wine runner's crash check
// (wine_crash_test.sh): sets a winmm timer and kills it, as every clock and
// timer test does, then writes through a null pointer. Under Wine 8.0 such
// a program ends with status 0, not with the exception's code.
//   crash_after_timer.exe
#include <windows.h>
#include <mmsystem.h>

#include <cstdio>

namespace {
void CALLBACK Tick(UINT, UINT, DWORD_PTR, DWORD_PTR, DWORD_PTR) {}
}  // namespace

int main() {
    const UINT id = timeSetEvent(10, 1, Tick, 0, TIME_PERIODIC);
    Sleep(50);
    if (id != 0) timeKillEvent(id);
    std::fputs("crash_after_timer: writing through a null pointer\n", stderr);
    std::fflush(stderr);
    *static_cast<volatile int*>(nullptr) = 1;
    return 0;
}
