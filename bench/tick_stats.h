// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

// Figures of a tick record: lateness, count errors, recovery after stalls.
//
// A record is the delivery times of one source, in order; the k-th delivery
// (k from 1) belongs to the tick due at t0 + k x period. A source that drops
// a tick therefore shows it as lateness of one period on every later tick,
// which is what a clock that counts ticks shows too. All times are
// CLOCK_MONOTONIC nanoseconds. Pure functions, no threads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace bench {

using Ns = std::int64_t;

struct Schedule {
    Ns t0 = 0;
    Ns period = 1;
    Ns Due(std::int64_t k) const { return t0 + k * period; }
    // Ticks due by time t: floor((t - t0) / period), never negative.
    std::int64_t DueBy(Ns t) const { return t <= t0 ? 0 : (t - t0) / period; }
};

struct Window {
    Ns from = 0;
    Ns to = 0;
    bool Contains(Ns t) const { return t >= from && t < to; }
};

struct Spread {
    std::size_t n = 0;
    Ns min = 0, p50 = 0, p99 = 0, max = 0;
};

// Nearest-rank percentiles; an empty input gives n = 0.
Spread SpreadOf(std::vector<Ns> values);

// Lateness of the delivered ticks whose due time lies in `window`.
Spread Lateness(const std::vector<Ns>& stamps, const Schedule& s, Window window);

// Delivered by time t minus due by time t: negative when behind.
std::int64_t CountError(const std::vector<Ns>& stamps, const Schedule& s, Ns t);

struct CountCheck {
    std::size_t samples = 0;
    std::size_t behind = 0;  // samples with fewer ticks than due
    std::size_t ahead = 0;   // samples with more ticks than due
    std::int64_t worstBehind = 0;
    std::int64_t worstAhead = 0;
};

// Samples the count in the middle of every period of `window`, skipping
// samples inside any of `skip`.
CountCheck CheckCounts(const std::vector<Ns>& stamps, const Schedule& s, Window window,
                       const std::vector<Window>& skip);

struct StallRecovery {
    std::size_t stalls = 0;
    std::size_t inTime = 0;       // every tick due by the stall's end arrived within `grace`
    std::size_t neverCaught = 0;  // still short when the next stall began (half a period of slack)
    std::int64_t ticksLost = 0;   // summed shortfall `grace` after each stall's end
    Spread catchUp;               // stall end to the last tick due by then, where it came
};

// For each stall: the count error just before it is the baseline. Catch-up
// is the time from the stall's end until every tick due by then has come;
// the shortfall is counted `grace` after the end, where ticks that fell due
// after the stall get half a period of slack. A source that skips the ticks
// it missed comes up short there even when its later ticks fill the count.
// `horizon` bounds the last stall's search.
StallRecovery RecoveryAfterStalls(const std::vector<Ns>& stamps, const Schedule& s, const std::vector<Window>& stalls,
                                  Ns grace, Ns horizon);

}  // namespace bench
