// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

// The module's own file name from GetModuleFileNameW. A fixed buffer of
// MAX_PATH + 1 characters would cut a longer path short, and the settings
// would then be read from a wrong file: the buffer grows until the whole path
// fits (a cut path fills the buffer exactly; newer systems also report
// ERROR_INSUFFICIENT_BUFFER, older ones nothing).
#include "platform/ModulePath.h"

#include <windows.h>

#include <string>

#include "platform/win32/WideText.h"

namespace platform {

std::string ModuleFileName() {
    // Paths on Windows stop at 32767 characters.
    for (DWORD size = MAX_PATH + 1; size <= 65536; size *= 2) {
        std::wstring path(size, L'\0');
        const DWORD n = ::GetModuleFileNameW(nullptr, path.data(), size);
        if (n == 0) return {};
        if (n < size) {
            path.resize(n);
            return win32::WideToUtf8(path);
        }
    }
    return {};
}

}  // namespace platform
