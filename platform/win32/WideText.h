// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

// Text at the seam between this layer (UTF-8 in std::string) and the Windows
// API (UTF-16 in wchar_t), and the system's own error texts.
//
// Threading: no shared state; callable from any thread.
#pragma once

#include <string>
#include <string_view>

namespace platform::win32 {

// Ill-formed input never fails: each invalid sequence becomes U+FFFD.
std::wstring Utf8ToWide(std::string_view text);
std::string WideToUtf8(std::wstring_view text);

// The system's message for an error code (GetLastError() value), in UTF-8,
// without its trailing line break; "error <code>" when it has none.
std::string SystemErrorText(unsigned long code);

}  // namespace platform::win32
