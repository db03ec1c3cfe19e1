// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

// The running executable's own file name.
//
// The Linux build reads /proc/self/exe; the Windows build from
// GetModuleFileNameW, converted to UTF-8, whole however long it is (a fixed
// buffer of MAX_PATH + 1 characters would cut a longer path short).
//
// Threading: callable from any thread.
#pragma once

#include <string>

namespace platform {

// The characters that end a folder in a path: on Windows the backslash, the
// slash and a drive's colon.
#ifdef _WIN32
inline constexpr const char* kPathSeparators = "\\/:";
#else
inline constexpr const char* kPathSeparators = "/";
#endif

// The full path of the running executable, or empty when it cannot be found.
std::string ModuleFileName();

}  // namespace platform
