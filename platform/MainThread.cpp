// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

#include "platform/MainThread.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/ThreadInternal.h"

namespace platform {
namespace {

struct HandOff {
    const std::function<void()>* method = nullptr;
    std::exception_ptr error;
    bool done = false;
};

// Lives for the whole process: threads may still be queuing while static
// destructors run, so it is never destroyed.
struct MainThreadState {
    std::atomic<std::thread::id> mainId{};
    std::mutex lock;
    std::condition_variable queued;     // the main thread waits here
    std::condition_variable completed;  // queuing threads wait here
    std::deque<HandOff*> pending;
    std::function<void()> wake;
};

MainThreadState& State() {
    static MainThreadState* state = new MainThreadState;
    return *state;
}

std::thread::id MainId() {
    MainThreadState& s = State();
    std::thread::id none{};
    // The first thread to ask becomes the main thread unless one was bound.
    s.mainId.compare_exchange_strong(none, std::this_thread::get_id());
    return s.mainId.load();
}

void RunOne(HandOff& h) {
    try {
        (*h.method)();
    } catch (...) {
        h.error = std::current_exception();
    }
}

}  // namespace

void BindMainThread() { State().mainId.store(std::this_thread::get_id()); }

bool IsMainThread() { return MainId() == std::this_thread::get_id(); }

void SetMainThreadWakeHandler(std::function<void()> wake) {
    MainThreadState& s = State();
    std::lock_guard<std::mutex> g(s.lock);
    s.wake = std::move(wake);
}

bool RunPendingHandOffs() {
    if (!IsMainThread()) return false;
    MainThreadState& s = State();
    std::deque<HandOff*> batch;
    {
        std::lock_guard<std::mutex> g(s.lock);
        batch.swap(s.pending);
    }
    for (HandOff* h : batch) {
        RunOne(*h);
        {
            std::lock_guard<std::mutex> g(s.lock);
            h->done = true;
        }
        // Once done is seen the HandOff is gone, so it is not touched again;
        // the condition variable lives as long as the process. Notified after
        // the unlock: a waiter woken under the lock would find it held, sleep
        // on it and wake a second time for the same hand-off.
        s.completed.notify_all();
    }
    return !batch.empty();
}

bool WaitForHandOffs(std::chrono::milliseconds timeout) {
    if (!IsMainThread()) return false;
    MainThreadState& s = State();
    {
        std::unique_lock<std::mutex> g(s.lock);
        s.queued.wait_for(g, timeout, [&] { return !s.pending.empty(); });
    }
    return RunPendingHandOffs();
}

namespace detail {

void HandOffAndWait(const std::function<void()>& method) {
    MainThreadState& s = State();
    HandOff h;
    h.method = &method;
    std::function<void()> wake;
    {
        std::lock_guard<std::mutex> g(s.lock);
        s.pending.push_back(&h);  // may throw: then nothing is queued
        try {
            wake = s.wake;
        } catch (...) {
            s.pending.pop_back();
            throw;
        }
    }
    s.queued.notify_all();
    if (wake) {
        try {
            wake();
        } catch (...) {
            // Not posted (no memory for the message, say): the loop may sleep
            // on without it, so the call is taken back, unless the main thread
            // has already taken it, and the caller hears of the failure. h
            // must not stay queued once this frame is gone.
            std::lock_guard<std::mutex> g(s.lock);
            const auto it = std::find(s.pending.begin(), s.pending.end(), &h);
            if (it != s.pending.end()) {
                s.pending.erase(it);
                throw;
            }
        }
    }
    std::unique_lock<std::mutex> g(s.lock);
    s.completed.wait(g, [&] { return h.done; });
    if (h.error) std::rethrow_exception(h.error);
}

void WaitOnMainThreadUntil(const std::function<bool()>& done) {
    MainThreadState& s = State();
    for (;;) {
        RunPendingHandOffs();
        std::unique_lock<std::mutex> g(s.lock);
        s.queued.wait(g, [&] { return !s.pending.empty() || done(); });
        if (done()) return;
    }
}

void NotifyMainThread() {
    MainThreadState& s = State();
    std::lock_guard<std::mutex> g(s.lock);
    s.queued.notify_all();
}

}  // namespace detail
}  // namespace platform
