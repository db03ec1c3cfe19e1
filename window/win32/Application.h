// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

// Application-wide services of the Win32 window: the error box for
// exceptions that escape an event handler, the system's refusals as
// exceptions, the main
// thread's hand-offs woken through the window's message queue, and the
// message loop.
//
// Threading: everything here belongs to the main thread, except the wake
// handler that HandOffPump installs, which runs on whichever thread queued a
// hand-off and only posts a message.
//
// Hazard: the window system's frames are not built to be unwound through.
// Every handler of ours runs inside Guarded() (clock/ErrorBox.h), and every
// window procedure inside ObjectWindowProc, so exceptions stop there.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <exception>
#include <stdexcept>

#include "clock/ErrorBox.h"

namespace countdown {

// The error box, MessageBoxW with the error icon over the active window,
// as the place where errors are shown (clock/ErrorBox.h). Set it once, at
// start, before the window is made.
void UseMessageBoxForErrors();

// The exception for a call the system refused: its text for the error code
// (GetLastError), with the code.
std::runtime_error SystemError(DWORD code);

// The window procedure of a window that belongs to an object of class T:
// CreateWindowExW's last argument is the object, kept in GWLP_USERDATA from
// WM_NCCREATE to WM_NCDESTROY and told its handle then
// (T::AttachHandle(hwnd), T::AttachHandle(nullptr)); in between every
// message goes to T::WndProc. An exception that escapes WndProc is shown in
// the error box and the message handled as DefWindowProcW would; once the
// object has let go (GWLP_USERDATA cleared), DefWindowProcW handles it alone.
template <class T>
LRESULT CALLBACK ObjectWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* created = static_cast<T*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        created->AttachHandle(hwnd);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(created));
    }
    auto* object = reinterpret_cast<T*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!object) return DefWindowProcW(hwnd, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        object->AttachHandle(nullptr);
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    try {
        return object->WndProc(message, wParam, lParam);
    } catch (const std::exception& e) {
        ShowError(e.what());
    } catch (...) {
        ShowError("Unknown exception");
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// The main thread's hand-offs through the message queue: binds the main
// thread and, whenever another thread queues a hand-off, posts WM_NULL to
// the target window. The window runs the pending hand-offs when WM_NULL
// reaches it (RunMessageLoop and the system's modal loops alike), and
// RunMessageLoop runs them whenever the queue is empty. Create it once the
// target window exists; destroy it after every tick source is gone.
class HandOffPump {
public:
    explicit HandOffPump(HWND target);
    ~HandOffPump();
    HandOffPump(const HandOffPump&) = delete;
    HandOffPump& operator=(const HandOffPump&) = delete;
};

// The message loop: runs until WM_QUIT and returns its exit code.
int RunMessageLoop();

}  // namespace countdown
