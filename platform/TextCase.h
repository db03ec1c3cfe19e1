// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

// Letter case of text, as the system maps it.
//
// Threading: no shared state; callable from any thread.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// UTF-8 text with every letter the system knows in lower case ("ÄRGER" reads
// "ärger"). Bytes that are not UTF-8 are kept as they are.
std::string LowerCase(std::string_view utf8);

}  // namespace platform
