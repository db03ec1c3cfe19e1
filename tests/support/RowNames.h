// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

// Table rows print as their names: in a failure's "GetParam() = ..." line,
// in ctest's output and in the run's summary, a row reads as the `name` it
// was given rather than as the bytes of its struct.
//
// Usage, in the namespace of the row type:
//
//   struct Row { const char* name; int value; };
//   using testsupport::PrintTo;  // googletest finds it beside Row
#pragma once

#include <ostream>
#include <string_view>

namespace testsupport {

template <class Row>
requires requires(const Row& row) { std::string_view(row.name); }
void PrintTo(const Row& row, std::ostream* os) { *os << std::string_view(row.name); }

}  // namespace testsupport
