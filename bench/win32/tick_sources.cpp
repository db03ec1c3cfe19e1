// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

// Windows: tick_sources.h on the Win32 message loop. The main loop is a
// message-only window that runs TSVATimer's hand-offs on WM_NULL (posted by
// HandOffPump, as the clock's window does) and the loop timer on WM_TIMER;
// ServeUntil pumps messages and waits in MsgWaitForMultipleObjects.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "bench/tick_sources.h"
#include "platform/MainThread.h"
#include "window/win32/Application.h"

namespace bench {
namespace {

// Runs the benchmark's event loop, clock, sleeping and load on Win32. MainLoop creates the
// message-only window held in g_pump, and PumpProc receives both hand-off wake-ups and loop timer
// ticks there, so a MainLoop must exist before a LoopTimer starts. Nothing is dispatched unless
// the main thread is pumping, which ServeUntil does. CpuLoad stands apart, with threads that share
// one stop flag.
constexpr Ns kMsNs = 1'000'000;
constexpr UINT_PTR kLoopTimerId = 1;

HWND g_pump = nullptr;
// One slot for the process: constructing a second LoopTimer replaces the first one's callback.
std::function<void()> g_onLoopTick;

LRESULT CALLBACK PumpProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NULL) {
        platform::RunPendingHandOffs();
        return 0;
    }
    if (message == WM_TIMER && wParam == kLoopTimerId) {
        // KillTimer leaves a WM_TIMER already queued, so one can arrive after the callback was
        // cleared.
        if (g_onLoopTick) g_onLoopTick();
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// A waitable timer of the calling thread's own, high-resolution where the
// system has them.
HANDLE ThreadTimer() {
    // One timer per thread, so concurrent sleepers cannot rearm each other's.
    thread_local HANDLE timer = [] {
        HANDLE t = CreateWaitableTimerExW(nullptr, nullptr, 0x00000002 /* CREATE_WAITABLE_TIMER_HIGH_RESOLUTION */,
                                          TIMER_ALL_ACCESS);
        return t != nullptr ? t : CreateWaitableTimerW(nullptr, FALSE, nullptr);
    }();
    return timer;
}

}  // namespace

const char* const kLoopTimerName = "SetTimer";

Ns Now() {
    static const LONGLONG frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f.QuadPart;
    }();
    LARGE_INTEGER c;
    QueryPerformanceCounter(&c);
    // In 64-bit integers the product would overflow: at a 10 MHz counter, after about 922 seconds.
    return static_cast<Ns>(static_cast<long double>(c.QuadPart) * 1'000'000'000 / frequency);
}

void SleepUntil(Ns deadline) {
    for (Ns left = deadline - Now(); left > 0; left = deadline - Now()) {
        LARGE_INTEGER due;
        // A negative value means relative time. Under 100 ns the division gives 0, which would
        // read as an absolute time, so at least 1 is used.
        due.QuadPart = -std::max<LONGLONG>(1, left / 100);  // relative, in 100 ns
        if (!SetWaitableTimer(ThreadTimer(), &due, 0, nullptr, nullptr, FALSE)) {
            // Rounded up, so that 1 ns left sleeps 1 ms and the loop does not spin on Sleep(0).
            Sleep(static_cast<DWORD>((left + kMsNs - 1) / kMsNs));
            continue;
        }
        WaitForSingleObject(ThreadTimer(), INFINITE);
    }
}

std::string LoadAverage() { return "-"; }

struct MainLoop::State {
    std::unique_ptr<countdown::HandOffPump> handOff;
};

MainLoop::MainLoop(int&, char**) : state_(std::make_unique<State>()) {
    platform::BindMainThread();
    WNDCLASSW wc{};
    wc.lpfnWndProc = PumpProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"TickBenchPump";
    RegisterClassW(&wc);
    g_pump = CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    if (g_pump == nullptr) throw std::runtime_error("no message window");
    state_->handOff = std::make_unique<countdown::HandOffPump>(g_pump);
}

MainLoop::~MainLoop() {
    // The pump was built on this window, so it goes before the window does.
    state_->handOff.reset();
    DestroyWindow(g_pump);
    g_pump = nullptr;
}

std::string MainLoop::Describe() {
    using WineVersion = const char*(CDECL*)();
    // Wine's ntdll exports this function; on Windows the lookup gives null.
    const auto wine = reinterpret_cast<WineVersion>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version")));
    return std::string("Win32 message loop (MsgWaitForMultipleObjects), ") +
           (wine != nullptr ? std::string("Wine ") + wine() : std::string("Windows"));
}

void ServeUntil(Ns deadline) {
    for (;;) {
        MSG msg;
        // The queue is emptied before waiting, because the wait below does not wake for messages
        // an earlier peek has already seen.
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        platform::RunPendingHandOffs();
        const Ns now = Now();
        if (now >= deadline) return;
        // Rounded down to end early, not late: with 2.7 ms left it waits 2 ms, and a remainder
        // under 1 ms returns.
        const DWORD wait = static_cast<DWORD>((deadline - now) / kMsNs);
        if (wait == 0) return;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, wait, QS_ALLINPUT);
    }
}

struct LoopTimer::State {
    UINT ms = 0;
};

LoopTimer::LoopTimer(Ns period, std::function<void()> onTick) : state_(std::make_unique<State>()) {
    state_->ms = static_cast<UINT>(period / kMsNs);
    g_onLoopTick = std::move(onTick);
}

LoopTimer::~LoopTimer() {
    // The timer stops before its callback is dropped.
    Stop();
    g_onLoopTick = nullptr;
}

// Starting again with the same window and id replaces the running timer.
void LoopTimer::Start() { SetTimer(g_pump, kLoopTimerId, state_->ms, nullptr); }

void LoopTimer::Stop() {
    if (g_pump != nullptr) KillTimer(g_pump, kLoopTimerId);
}

struct CpuLoad::State {
    std::atomic<bool> stop{false};
    std::vector<std::thread> workers;
};

CpuLoad::CpuLoad() : state_(std::make_unique<State>()) {}

CpuLoad::~CpuLoad() { Stop(); }

void CpuLoad::Start(int workers, Ns until) {
    // Cleared so that a load can be started again after Stop.
    state_->stop = false;
    for (int i = 0; i < workers; ++i) {
        // The threads use state_ through `this`, so the object must stay in place until Stop has
        // joined them.
        state_->workers.emplace_back([this, until] {
            volatile std::uint64_t sink = 0;
            // Relaxed order is enough, as the flag publishes no other data. A worker notices it
            // after at most one batch of additions.
            while (!state_->stop.load(std::memory_order_relaxed) && Now() < until) {
                for (std::uint64_t k = 0; k < 100'000; ++k) sink = sink + k;
            }
        });
    }
}

void CpuLoad::Stop() {
    state_->stop = true;
    // Destroying a thread that is still joinable would terminate the process, so the join precedes
    // the clear.
    for (std::thread& t : state_->workers) t.join();
    state_->workers.clear();
}

}  // namespace bench
