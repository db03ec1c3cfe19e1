// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

#include "bench/tick_stats.h"

#include <algorithm>

namespace bench {
namespace {

Ns Rank(const std::vector<Ns>& sorted, double q) {
    std::size_t rank = static_cast<std::size_t>(q * static_cast<double>(sorted.size()) + 0.999999);
    rank = std::clamp<std::size_t>(rank, 1, sorted.size());
    return sorted[rank - 1];
}

std::int64_t DeliveredBy(const std::vector<Ns>& stamps, Ns t) {
    return std::upper_bound(stamps.begin(), stamps.end(), t) - stamps.begin();
}

// Time from `end` until `target` ticks have been delivered, or -1.
Ns CatchUpTime(const std::vector<Ns>& stamps, Ns end, Ns limit, std::int64_t target) {
    if (DeliveredBy(stamps, end) >= target) return 0;
    if (target < 1 || target > static_cast<std::int64_t>(stamps.size())) return -1;
    const Ns at = stamps[static_cast<std::size_t>(target - 1)];
    return at < limit ? at - end : -1;
}

}  // namespace

Spread SpreadOf(std::vector<Ns> values) {
    Spread out;
    out.n = values.size();
    if (values.empty()) return out;
    std::sort(values.begin(), values.end());
    out.min = values.front();
    out.max = values.back();
    out.p50 = Rank(values, 0.50);
    out.p99 = Rank(values, 0.99);
    return out;
}

Spread Lateness(const std::vector<Ns>& stamps, const Schedule& s, Window window) {
    std::vector<Ns> late;
    for (std::size_t i = 0; i < stamps.size(); ++i) {
        const Ns due = s.Due(static_cast<std::int64_t>(i) + 1);
        if (window.Contains(due)) late.push_back(stamps[i] - due);
    }
    return SpreadOf(std::move(late));
}

std::int64_t CountError(const std::vector<Ns>& stamps, const Schedule& s, Ns t) {
    return DeliveredBy(stamps, t) - s.DueBy(t);
}

CountCheck CheckCounts(const std::vector<Ns>& stamps, const Schedule& s, Window window,
                       const std::vector<Window>& skip) {
    CountCheck out;
    for (std::int64_t k = s.DueBy(window.from);; ++k) {
        const Ns t = s.Due(k) + s.period / 2;
        if (t < window.from) continue;
        if (t >= window.to) break;
        if (std::any_of(skip.begin(), skip.end(), [t](const Window& w) { return w.Contains(t); })) continue;
        const std::int64_t error = CountError(stamps, s, t);
        ++out.samples;
        if (error < 0) ++out.behind;
        if (error > 0) ++out.ahead;
        out.worstBehind = std::max(out.worstBehind, -error);
        out.worstAhead = std::max(out.worstAhead, error);
    }
    return out;
}

StallRecovery RecoveryAfterStalls(const std::vector<Ns>& stamps, const Schedule& s, const std::vector<Window>& stalls,
                                  Ns grace, Ns horizon) {
    StallRecovery out;
    std::vector<Ns> times;
    for (std::size_t i = 0; i < stalls.size(); ++i) {
        const Window& stall = stalls[i];
        const Ns limit = i + 1 < stalls.size() ? stalls[i + 1].from : horizon;
        const std::int64_t before = CountError(stamps, s, stall.from);
        const Ns t = CatchUpTime(stamps, stall.to, limit, s.DueBy(stall.to) + before);
        // Ticks that fell due after the stall get half a period of slack.
        const Ns check = stall.to + grace;
        const std::int64_t due = std::max(s.DueBy(stall.to), s.DueBy(check - s.period / 2)) + before;
        const std::int64_t lost = std::max<std::int64_t>(0, due - DeliveredBy(stamps, check));
        ++out.stalls;
        if (DeliveredBy(stamps, limit) - s.DueBy(limit - s.period / 2) < before) ++out.neverCaught;
        if (t >= 0) times.push_back(t);
        if (t >= 0 && t <= grace && lost == 0) ++out.inTime;
        out.ticksLost += lost;
    }
    out.catchUp = SpreadOf(std::move(times));
    return out;
}

}  // namespace bench
