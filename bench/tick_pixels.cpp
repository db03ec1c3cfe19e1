// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

// bench_tick_pixels: how late the clock's pixels change after each due
// second, as the X server sees them.
//
//   bench_tick_pixels WINDOW IDLE_SECONDS LOAD_SECONDS
//
// WINDOW is the clock's client window on the current X display, paused. The
// program watches it with the Damage extension, left-clicks its centre
// through XTest, and stamps (CLOCK_MONOTONIC) the first change of the
// window's pixels after each due second: the release of the click plus k
// seconds. After IDLE_SECONDS it starts two CPU-bound processes for the
// next LOAD_SECONDS, then clicks again to pause the clock. The lateness of
// tick k is its first change minus (click + k s); it includes the click's
// way to the program, under a millisecond. A second with no change from
// 0.2 s before it is due to 0.8 s after counts as missed. Prints one line
// per phase:
//   pixels <phase> n=<ticks> missed=<n> min=<ms> p50=<ms> p99=<ms> max=<ms>
// Exit code 1 when the display or an extension is missing.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/tick_sources.h"
#include "bench/tick_stats.h"

namespace {

using bench::Now;
using bench::Ns;

constexpr Ns kMs = 1'000'000;
constexpr Ns kSec = 1'000'000'000;

struct Watch {
    Display* dpy = nullptr;
    Window window = 0;
    Damage damage = 0;
    int damageEvent = 0;
    std::vector<Ns> changes;

    // Takes the X events until `until`, stamping each first change after
    // the last one was taken.
    void Until(Ns until) {
        for (;;) {
            while (XPending(dpy) > 0) {
                XEvent e;
                XNextEvent(dpy, &e);
                if (e.type != damageEvent + XDamageNotify) continue;
                changes.push_back(Now());
                XDamageSubtract(dpy, damage, None, None);
                XFlush(dpy);
            }
            const Ns left = until - Now();
            if (left <= 0) return;
            pollfd fd{ConnectionNumber(dpy), POLLIN, 0};
            poll(&fd, 1, static_cast<int>((left + kMs - 1) / kMs));
        }
    }

    // A left click at the window's centre; returns the moment the release went out.
    Ns Click() {
        XWindowAttributes a{};
        XGetWindowAttributes(dpy, window, &a);
        int x = 0, y = 0;
        Window child = 0;
        XTranslateCoordinates(dpy, window, DefaultRootWindow(dpy), a.width / 2, a.height / 2, &x, &y, &child);
        XTestFakeMotionEvent(dpy, -1, x, y, 0);
        XTestFakeButtonEvent(dpy, 1, True, 0);
        XSync(dpy, False);
        const Ns at = Now();
        XTestFakeButtonEvent(dpy, 1, False, 0);
        XFlush(dpy);
        return at;
    }
};

void Report(const char* phase, const std::vector<Ns>& changes, Ns click, int from, int to) {
    std::vector<Ns> late;
    int missed = 0;
    for (int k = from; k <= to; ++k) {
        const Ns due = click + k * kSec;
        Ns first = -1;
        for (const Ns t : changes) {
            if (t >= due - 200 * kMs && t < due + 800 * kMs) {
                first = t;
                break;
            }
        }
        if (first < 0)
            ++missed;
        else
            late.push_back(first - due);
    }
    const bench::Spread s = bench::SpreadOf(late);
    std::printf("pixels %s n=%zu missed=%d min=%.3f p50=%.3f p99=%.3f max=%.3f\n", phase, s.n, missed,
                static_cast<double>(s.min) / kMs, static_cast<double>(s.p50) / kMs, static_cast<double>(s.p99) / kMs,
                static_cast<double>(s.max) / kMs);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: bench_tick_pixels WINDOW IDLE_SECONDS LOAD_SECONDS\n");
        return 2;
    }
    Watch w;
    w.window = static_cast<Window>(std::strtoul(argv[1], nullptr, 0));
    const int idle = std::atoi(argv[2]), load = std::atoi(argv[3]);
    w.dpy = XOpenDisplay(nullptr);
    int error = 0, major = 0, minor = 0, event = 0;
    if (w.dpy == nullptr || !XDamageQueryExtension(w.dpy, &w.damageEvent, &error) ||
        !XTestQueryExtension(w.dpy, &event, &error, &major, &minor)) {
        std::fprintf(stderr, "bench_tick_pixels: no X display with the Damage and XTEST extensions\n");
        return 1;
    }
    w.damage = XDamageCreate(w.dpy, w.window, XDamageReportNonEmpty);
    XSync(w.dpy, False);
    w.Until(Now() + 300 * kMs);  // what was drawn before
    w.changes.clear();

    const Ns click = w.Click();
    bench::CpuLoad hogs;
    w.Until(click + idle * kSec + kSec / 2);
    hogs.Start(2, click + (idle + load) * kSec + kSec);
    w.Until(click + (idle + load) * kSec + kSec / 2);
    hogs.Stop();
    w.Click();
    Report("idle", w.changes, click, 1, idle);
    Report("load", w.changes, click, idle + 1, idle + load);
    XDamageDestroy(w.dpy, w.damage);
    XCloseDisplay(w.dpy);
    return 0;
}
