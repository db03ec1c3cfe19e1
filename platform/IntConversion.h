// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

// The platform's standard text-to-integer conversion.
//
// Accepted text: any number of leading space characters (only U+0020, only at
// the start), an optional "+" or "-", then either decimal digits in the range
// -2147483648..2147483647, or a hexadecimal prefix ("$", "x", "X", "0x", "0X")
// followed by hex digits whose value is at most FFFFFFFF. The hex value's 32
// bits are read as a signed number (FFFFFFFF is -1) and a "-" negates it with
// 32-bit wrap-around. Leading zeros are free in both forms. Anything else
// anywhere -- a trailing blank, a unit word, an empty text, a sign or prefix
// with no digit -- fails.
//
// Threading: pure functions, callable from any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace platform {

// The converted value, or nothing when the text does not convert.
std::optional<std::int32_t> TryStrToInt(std::string_view text);

// The converted value, or `def` when the text does not convert.
std::int32_t StrToIntDef(std::string_view text, std::int32_t def);

}  // namespace platform
