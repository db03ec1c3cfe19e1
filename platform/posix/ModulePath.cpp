// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

#include "platform/ModulePath.h"

#include <unistd.h>

#include <cstddef>

namespace platform {

std::string ModuleFileName() {
    // The link's length is unknown in advance; grow until it fits.
    for (std::size_t size = 256; size <= (std::size_t{1} << 16); size *= 2) {
        std::string path(size, '\0');
        const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size());
        if (n < 0) return {};
        if (static_cast<std::size_t>(n) < path.size()) {
            path.resize(static_cast<std::size_t>(n));
            return path;
        }
    }
    return {};
}

}  // namespace platform
