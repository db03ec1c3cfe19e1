// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

// The clock's main window in a test's own process, on the real window
// system: a TForm2 over a settings file of the test's own, the main
// thread's hand-offs woken through it, and a loop that runs the thread's
// messages while a test waits. Under Wine these tests run on an X display
// of their own (tests/window/win32/private_wine.sh); without one the system
// makes no window and they skip.
//
// Threading: main thread only, like the window.
#pragma once

#include <gtest/gtest.h>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <objbase.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "clock/ErrorBox.h"
#include "tests/support/RepeatUntil.h"
#include "tests/support/ScratchDir.h"
#include "window/win32/Application.h"
#include "window/win32/Unit2.h"

namespace testsupport {

// False under Wine without an X display, where every window is refused.
inline bool SystemMakesWindows() {
    HWND probe = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    if (probe) DestroyWindow(probe);
    return probe != nullptr;
}

// Runs the thread's messages (hand-offs, ticks, paints, queued win events)
// until done() holds; false when it did not within the time given.
inline bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    return RepeatUntil(done, timeout, [] {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    });
}

// A TForm2 (or a window derived from it) over settings that give
// 00 : 16 : 40 and a 20-point display; errors the window reports are
// collected in `errors`, and a test that leaves any fails.
class MainWindowTest : public testing::Test {
protected:
    static constexpr const char* kSettings = "[Settings]\nDuration=1000000\nFontsize=20\n";

    void SetUp() override {
        if (!SystemMakesWindows()) GTEST_SKIP() << "the system makes no window here (Wine without an X display)";
        ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
        countdown::SetErrorPresenter(
            [this](const std::string&, const std::string& message) { errors.push_back(message); });
        dir = MakeScratchDir("countdown-window");
        settings = dir / "countdown.ini";
        std::ofstream(settings) << kSettings;
        Open<countdown::TForm2>();
    }

    void TearDown() override {
        if (IsSkipped()) return;
        Close();
        countdown::SetErrorPresenter({});
        CoUninitialize();
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
        EXPECT_TRUE(errors.empty()) << errors.front();
    }

    // Replaces the window with a new one of class Form, over the same settings.
    template <class Form>
    void Open() {
        Close();
        form = std::make_unique<Form>(settings.string());
        pump.emplace(form->Handle());
    }

    // The window goes while the pump still wakes the thread for its ticks.
    void Close() {
        form.reset();
        pump.reset();
    }

    std::wstring Shown() const { return form->Label1->Caption(); }

    // A menu entry chosen, as the menu tells the window.
    void Command(const countdown::TMenuItem* entry) {
        SendMessageW(form->Handle(), WM_COMMAND, MAKEWPARAM(entry->Command(), 0), 0);
    }

    // A left click on the display.
    void Click() {
        const HWND label = form->Label1->Handle();
        SendMessageW(label, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        SendMessageW(label, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    }

    // Waits, running the thread's messages, until the display has changed
    // `count` times; false when it did not within 10 s a change.
    bool Ticks(int count) {
        int changes = 0;
        std::wstring last = Shown();
        return PumpUntil(
            [&] {
                if (Shown() != last) {
                    last = Shown();
                    ++changes;
                }
                return changes >= count;
            },
            std::chrono::milliseconds(10000 * count));
    }

    std::unique_ptr<countdown::TForm2> form;
    std::optional<countdown::HandOffPump> pump;
    std::filesystem::path dir;
    std::filesystem::path settings;
    std::vector<std::string> errors;
};

}  // namespace testsupport
