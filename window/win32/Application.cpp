// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

#include "window/win32/Application.h"

#include <string>

#include "platform/MainThread.h"
#include "platform/win32/WideText.h"

namespace countdown {

void UseMessageBoxForErrors() {
    SetErrorBox([](const std::string& title, const std::string& message) {
        MessageBoxW(GetActiveWindow(), platform::win32::Utf8ToWide(message).c_str(),
                    platform::win32::Utf8ToWide(title).c_str(), MB_OK | MB_ICONERROR);
    });
}

std::runtime_error SystemError(DWORD code) {
    return std::runtime_error(platform::win32::SystemErrorText(code) + " (" + std::to_string(code) + ")");
}

HandOffPump::HandOffPump(HWND target) {
    platform::BindMainThread();
    platform::SetMainThreadWakeHandler([target] { PostMessageW(target, WM_NULL, 0, 0); });
}

HandOffPump::~HandOffPump() { platform::SetMainThreadWakeHandler({}); }

int RunMessageLoop() {
    MSG msg{};
    for (;;) {
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) return static_cast<int>(msg.wParam);
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        // Idle. A hand-off queued after this posts WM_NULL, which ends the wait.
        platform::RunPendingHandOffs();
        WaitMessage();
    }
}

}  // namespace countdown
