// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

// The program's entry: the main window, then the message loop until the
// window is closed. The command line is not read.
#include "window/win32/Application.h"
#include "window/win32/Unit2.h"

#include <objbase.h>

#include <memory>

namespace {

// The main thread as a single-threaded COM apartment, for as long as the
// program runs: screen readers reach the display's accessible object
// through COM (window/win32/DisplayAccessible.h). Without it the clock runs
// all the same, and screen readers get the system's nameless stand-in.
class ComApartment {
public:
    ComApartment() : FJoined(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
    ~ComApartment() {
        if (FJoined) CoUninitialize();
    }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

private:
    bool FJoined;
};

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int show) {
    countdown::UseMessageBoxForErrors();
    ComApartment apartment;

    // A window that cannot be made (no thread left for its tick source, say)
    // is reported in the error box, and the program ends.
    std::unique_ptr<countdown::TForm2> Form2;
    countdown::Guarded([&] { Form2 = std::make_unique<countdown::TForm2>(); });
    if (!Form2) return 1;
    int rc = 0;
    {
        countdown::HandOffPump pump(Form2->Handle());
        Form2->Show(show);
        rc = countdown::RunMessageLoop();
        // The window and its tick source go while the pump still wakes the loop.
        Form2.reset();
    }
    return rc;
}
