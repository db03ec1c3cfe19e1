// Millisecond counts rendered through a format of two-letter tokens:
// "dd" days, "hh" hours, "mm" minutes, "ss" seconds, "ms" milliseconds.
// Pure functions; UTF-8 text in and out.
#pragma once

#include <cstdint>
#include <string>

namespace countdown {

// Decimal digits of w, with one "0" in front below 10.
std::string w2s(std::uint16_t w);

std::string time2str(std::int64_t timeInMs, const std::string& fmt);

}  // namespace countdown
