// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

// bench_window_wait: starts a program and measures the time from its start to
// its first viewable top-level window on the X display.
//
//   bench_window_wait RESULT_FILE TIMEOUT_MS PROGRAM [ARGS...]
//
// This process becomes PROGRAM (same pid, so a shell's $! is the program's
// pid). A forked watcher opens its own X connection, listens for windows
// being mapped on the root window, and once a window whose _NET_WM_PID is the
// program's pid is viewable, writes one line to RESULT_FILE:
//   window_ms=<ms from just before exec> window=<client window id> pid=<pid>
// On a time-out or if the program ends first it writes "error=<why>" instead.
// The watcher never touches the program's own connection or descriptors.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

using Ns = std::int64_t;

Ns Now() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1'000'000'000LL + ts.tv_nsec;
}

long WindowPid(Display* dpy, Window w, Atom netWmPid) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    long pid = -1;
    if (XGetWindowProperty(dpy, w, netWmPid, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) ==
            Success &&
        data != nullptr && format == 32 && count == 1) {
        pid = *reinterpret_cast<long*>(data);
    }
    if (data != nullptr) XFree(data);
    return pid;
}

bool Viewable(Display* dpy, Window w) {
    XWindowAttributes attributes;
    return XGetWindowAttributes(dpy, w, &attributes) != 0 && attributes.map_state == IsViewable;
}

// Depth-first over the top of the tree: clients sit directly under the root,
// or inside a window manager's frame one or two levels down.
Window FindClient(Display* dpy, Window parent, long pid, Atom netWmPid, int depth) {
    Window root = 0, up = 0, found = 0;
    Window* children = nullptr;
    unsigned int n = 0;
    if (XQueryTree(dpy, parent, &root, &up, &children, &n) == 0) return 0;
    for (unsigned int i = 0; i < n && found == 0; ++i) {
        if (WindowPid(dpy, children[i], netWmPid) == pid && Viewable(dpy, children[i])) {
            found = children[i];
        } else if (depth > 0) {
            found = FindClient(dpy, children[i], pid, netWmPid, depth - 1);
        }
    }
    if (children != nullptr) XFree(children);
    return found;
}

// Waits for events on the root window; after the first map it also looks
// every few milliseconds, since a frame may be mapped before its client.
Window WaitForClient(Display* dpy, long pid, Ns deadline, Ns& seen) {
    const Atom netWmPid = XInternAtom(dpy, "_NET_WM_PID", False);
    bool mapped = false;
    while (Now() < deadline && getppid() == pid) {
        while (XPending(dpy) > 0) {
            XEvent event;
            XNextEvent(dpy, &event);
            if (event.type == MapNotify) mapped = true;
        }
        seen = Now();
        if (mapped) {
            const Window w = FindClient(dpy, DefaultRootWindow(dpy), pid, netWmPid, 2);
            if (w != 0) return w;
        }
        fd_set fds;
        FD_ZERO(&fds);
        FD_SET(ConnectionNumber(dpy), &fds);
        timeval wait{0, 2000};
        select(ConnectionNumber(dpy) + 1, &fds, nullptr, nullptr, &wait);
    }
    return 0;
}

[[noreturn]] void Watch(const char* resultPath, Ns timeout, int startPipe) {
    Display* dpy = XOpenDisplay(nullptr);
    FILE* out = std::fopen(resultPath, "w");
    if (dpy == nullptr || out == nullptr) _exit(1);
    XSelectInput(dpy, DefaultRootWindow(dpy), SubstructureNotifyMask);
    XSync(dpy, False);
    const long pid = getppid();
    Ns start = 0;
    if (write(startPipe, "r", 1) != 1 || read(startPipe, &start, sizeof start) != sizeof start) _exit(1);
    Ns seen = 0;
    const Window w = WaitForClient(dpy, pid, start + timeout, seen);
    if (w != 0) {
        std::fprintf(out, "window_ms=%.3f window=%lu pid=%ld\n", static_cast<double>(seen - start) / 1e6,
                     static_cast<unsigned long>(w), pid);
    } else {
        std::fprintf(out, "error=%s\n", getppid() == pid ? "time-out" : "program-ended");
    }
    std::fclose(out);
    _exit(w != 0 ? 0 : 1);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s RESULT_FILE TIMEOUT_MS PROGRAM [ARGS...]\n", argv[0]);
        return 2;
    }
    const long timeoutMs = std::strtol(argv[2], nullptr, 10);
    int fds[2];
    if (timeoutMs <= 0 || socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0) return 2;
    const pid_t watcher = fork();
    if (watcher < 0) return 2;
    if (watcher == 0) {
        close(fds[0]);
        Watch(argv[1], timeoutMs * 1'000'000LL, fds[1]);
    }
    close(fds[1]);
    char ready = 0;
    if (read(fds[0], &ready, 1) != 1) return 2;  // watcher could not start
    const Ns start = Now();
    if (write(fds[0], &start, sizeof start) != sizeof start) return 2;
    close(fds[0]);
    execvp(argv[3], argv + 3);
    std::perror(argv[3]);
    return 127;
}
