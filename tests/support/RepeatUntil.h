// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

// The one waiting loop of the tests and their helpers: repeats a step (serve
// hand-offs, run the event loop, sleep) until a condition holds or the time
// is up.
#pragma once

#include <chrono>
#include <functional>

namespace testsupport {

// Runs step() until done() holds or `timeout` has passed; returns done().
inline bool RepeatUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout,
                        const std::function<void()>& step) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) return done();
        step();
    }
    return true;
}

}  // namespace testsupport
