// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

#include "bench/tick_agenda.h"

#include "bench/tick_sources.h"

namespace bench {

void Agenda::At(Ns when, std::function<void()> what) { calls_.emplace(when, std::move(what)); }

void Agenda::Run() {
    constexpr Ns kEarly = 1'500'000;  // the loop's time-outs are whole milliseconds
    while (!calls_.empty()) {
        const Ns when = calls_.begin()->first;
        if (when > Now() + kEarly) {
            ServeUntil(when);
            continue;
        }
        const auto what = std::move(calls_.begin()->second);
        calls_.erase(calls_.begin());
        what();
    }
}

}  // namespace bench
