// Tick accuracy of the Windows build: TSVATimer on the winmm timer service,
// delivering to a Win32 message loop through the main-thread hand-off (the
// WM_NULL wake the window uses), at one period from one start. Phases: idle,
// two CPU-bound threads, main-thread stalls of 3.5 periods. Prints lateness
// (p50, p99) per phase, the count against elapsed time and the recovery
// after stalls, with the same figures as the Linux benchmark (bench/README.md).
//
//   bench_tick_accuracy_win32 [--period-ms N] [--seconds N]
//
// Threading: everything here runs on the main thread except the load threads
// and TSVATimer's own threads.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "bench/tick_stats.h"
#include "components/SVATimer.h"
#include "platform/MainThread.h"
#include "platform/Thread.h"
#include "window/win32/Application.h"

namespace bench {
namespace {

constexpr Ns kMs = 1'000'000;
constexpr Ns kSec = 1'000'000'000;
constexpr Ns kGrace = 50 * kMs;
constexpr std::int64_t kStallEvery = 10;

Ns Now() {
    static const LONGLONG frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f.QuadPart;
    }();
    LARGE_INTEGER c;
    QueryPerformanceCounter(&c);
    return static_cast<Ns>(static_cast<long double>(c.QuadPart) * kSec / frequency);
}

double ToMs(Ns ns) { return static_cast<double>(ns) / kMs; }

LRESULT CALLBACK PumpProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NULL) {
        platform::RunPendingHandOffs();
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// Runs the message loop, hand-offs included, until `until`.
void PumpUntil(Ns until) {
    for (;;) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        platform::RunPendingHandOffs();
        const Ns now = Now();
        if (now >= until) return;
        const DWORD wait = static_cast<DWORD>((until - now + kMs - 1) / kMs);
        MsgWaitForMultipleObjects(0, nullptr, FALSE, wait, QS_ALLINPUT);
    }
}

void PrintSpread(const char* phase, const Spread& s) {
    std::printf("%-8s %6zu %8.3f %8.3f %8.3f %8.3f\n", phase, s.n, ToMs(s.min), ToMs(s.p50), ToMs(s.p99), ToMs(s.max));
}

int Run(Ns period, Ns duration) {
    platform::BindMainThread();
    WNDCLASSW wc{};
    wc.lpfnWndProc = PumpProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"TickBenchPump";
    RegisterClassW(&wc);
    HWND pump = CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    if (!pump) {
        std::fprintf(stderr, "no message window\n");
        return 1;
    }
    countdown::HandOffPump wake(pump);

    std::vector<Ns> stamps;
    stamps.reserve(static_cast<size_t>(duration / period) + 16);
    components::TSVATimer ours(nullptr);
    ours.SetThreadPriority(platform::TThreadPriority::tpHigher);
    ours.SetInterval(static_cast<std::uint32_t>(period / kMs));
    ours.SetOnTimer([&](platform::TObject*) { stamps.push_back(Now()); });

    const Ns t0 = Now();
    ours.SetEnabled(true);
    const Schedule schedule{t0, period};
    const Window idle{t0, t0 + duration / 3};
    const Window load{idle.to, t0 + 2 * duration / 3};
    const Window stall{load.to, t0 + duration};

    PumpUntil(idle.to);

    std::atomic<bool> loaded{true};
    std::vector<std::thread> burners;
    for (int i = 0; i < 2; ++i) {
        burners.emplace_back([&] {
            volatile std::uint64_t x = 0;
            while (loaded.load(std::memory_order_relaxed)) x = x + 1;
        });
    }
    PumpUntil(load.to);
    loaded = false;
    for (std::thread& t : burners) t.join();

    std::vector<Window> stalls;
    for (Ns next = stall.from + kStallEvery * period; next + 4 * period < stall.to; next += kStallEvery * period) {
        PumpUntil(next);
        const Ns from = Now();
        Sleep(static_cast<DWORD>(ToMs(period * 7 / 2)));
        stalls.push_back({from, Now()});
    }
    PumpUntil(stall.to);
    const Ns stop = Now();
    ours.SetEnabled(false);

    std::printf("\n== tick accuracy, Windows build: period %.0f ms, %.0f s ==\n", ToMs(period),
                static_cast<double>(duration) / kSec);
    std::printf("TSVATimer over the winmm timer service, delivered to a Win32 message loop (WM_NULL wake)\n");
    std::printf("\nlateness, ms: delivery minus (t0 + k x period), nearest-rank percentiles\n");
    std::printf("%-8s %6s %8s %8s %8s %8s\n", "phase", "ticks", "min", "p50", "p99", "max");
    PrintSpread("idle", Lateness(stamps, schedule, idle));
    PrintSpread("load", Lateness(stamps, schedule, load));
    PrintSpread("stall", Lateness(stamps, schedule, stall));

    std::vector<Window> skip = stalls;
    for (Window& w : skip) w.to += kGrace;
    const std::int64_t due = schedule.DueBy(stop);
    const std::int64_t error = CountError(stamps, schedule, stop);
    std::printf("\ntick count: %zu delivered, %lld due by the stop (%.3f s elapsed): %s %lld\n", stamps.size(),
                static_cast<long long>(due), static_cast<double>(stop - t0) / kSec, error < 0 ? "missed" : "extra",
                static_cast<long long>(error < 0 ? -error : error));
    for (const auto& [name, window] : {std::pair{"idle", idle}, std::pair{"load", load}, std::pair{"stall", stall}}) {
        const CountCheck c = CheckCounts(stamps, schedule, window, skip);
        std::printf("  %-6s samples %zu: behind %zu (worst %lld), ahead %zu (worst %lld)\n", name, c.samples, c.behind,
                    static_cast<long long>(c.worstBehind), c.ahead, static_cast<long long>(c.worstAhead));
    }

    const StallRecovery r = RecoveryAfterStalls(stamps, schedule, stalls, kGrace, stall.to);
    std::printf("\nmain-thread stalls of 3.5 periods: %zu; all caught up within 50 ms: %zu; never: %zu; "
                "ticks lost: %lld; catch-up p50 %.3f ms, max %.3f ms\n",
                r.stalls, r.inTime, r.neverCaught, static_cast<long long>(r.ticksLost), ToMs(r.catchUp.p50),
                ToMs(r.catchUp.max));
    DestroyWindow(pump);
    return 0;
}

}  // namespace
}  // namespace bench

int main(int argc, char** argv) {
    long periodMs = 20, seconds = 60;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--period-ms") == 0) periodMs = std::strtol(argv[i + 1], nullptr, 10);
        else if (std::strcmp(argv[i], "--seconds") == 0) seconds = std::strtol(argv[i + 1], nullptr, 10);
    }
    if (periodMs < 1 || seconds < 3) {
        std::fprintf(stderr, "usage: bench_tick_accuracy_win32 [--period-ms N>=1] [--seconds N>=3]\n");
        return 2;
    }
    return bench::Run(periodMs * bench::kMs, seconds * bench::kSec);
}
