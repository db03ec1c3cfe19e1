// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

// Millisecond counts rendered through a format of two-letter tokens:
// "dd" days, "hh" hours, "mm" minutes, "ss" seconds, "ms" milliseconds.
// Tokens match in any letter case under the Unicode upper-case mapping, so
// U+017F (long s) counts as "s"; all other text is copied through as written.
//
// Threading: pure functions, callable from any thread. UTF-8 text in and out.
#pragma once

#include <cstdint>
#include <string>

namespace countdown {

// Decimal digits of w, with one "0" in front below 10.
std::string w2s(std::uint16_t w);

std::string time2str(std::int64_t timeInMs, const std::string& fmt);

}  // namespace countdown
