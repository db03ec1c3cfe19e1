// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

// Threads for tests of the thread layer: one that runs a function, and one
// that loops through a wait so a test can tell that it still runs.
#pragma once

#include <atomic>
#include <functional>
#include <utility>

#include "platform/Backend.h"
#include "platform/Event.h"
#include "platform/Thread.h"
#include "tests/support/ThreadTestSupport.h"

namespace testsupport {

// Runs body on the thread; ends itself (terminate, lift suspension, wait) on
// destruction so a failing test does not leave it behind.
class FnThread : public platform::TThread {
public:
    explicit FnThread(std::function<void(FnThread&)> body) : TThread(true), FBody(std::move(body)) {}
    ~FnThread() override {
        Terminate();
        while (Suspended()) Resume();
        WaitFor();
    }
    using TThread::SetReturnValue;
    using TThread::Terminated;

    std::atomic<bool> executed{false};
    std::atomic<platform::backend::NativeThreadId> tid{0};

protected:
    void Execute() override {
        executed = true;
        tid = platform::backend::CurrentThreadId();
        FBody(*this);
    }

private:
    std::function<void(FnThread&)> FBody;
};

// A thread that counts the waits it gets through; the wait is a safe point.
struct EventLoopThread {
    platform::AutoResetEvent event;
    std::atomic<int> passes{0};
    FnThread thread{[this](FnThread& self) {
        while (!self.Terminated()) {
            event.Wait();
            ++passes;
        }
    }};
    ~EventLoopThread() {
        thread.Terminate();
        event.Signal();
    }

    // True if a signal gets the thread through one more wait in time.
    bool Runs() {
        const int before = passes.load();
        event.Signal();
        return testsupport::WaitUntil([&] { return passes.load() > before; }, milliseconds(300));
    }
};

}  // namespace testsupport
