// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

// Timed calls on the main thread's event loop: Run() serves the loop
// (ServeUntil, tick_sources.h) until every call has run, each at its time
// and in time order. A call due within 1.5 ms runs at once, since the
// loop's time-outs are whole milliseconds.
//
// Threading: main thread only, inside a MainLoop. A call may add further
// calls.
//
//   Agenda agenda;
//   agenda.At(Now() + kSec, [] { std::puts("a second later"); });
//   agenda.Run();
#pragma once

#include <functional>
#include <map>

#include "bench/tick_stats.h"

namespace bench {

class Agenda {
public:
    void At(Ns when, std::function<void()> what);
    // Returns once the agenda is empty.
    void Run();

private:
    std::multimap<Ns, std::function<void()>> calls_;
};

}  // namespace bench
