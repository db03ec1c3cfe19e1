// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

// A fresh, empty folder of a test's own under the system's temporary folder,
// on every system.
//
// Threading: no shared state.
#pragma once

#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>

namespace testsupport {

// Creates "<temp>/<prefix>-<random>"; throws when no name is free.
inline std::filesystem::path MakeScratchDir(const std::string& prefix) {
    std::random_device seed;
    std::mt19937_64 random(seed());
    const std::filesystem::path temp = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::filesystem::path dir = temp / (prefix + "-" + std::to_string(random() % 1000000000000ULL));
        if (std::filesystem::create_directory(dir)) return dir;
    }
    throw std::runtime_error("no free scratch folder name under " + temp.string());
}

}  // namespace testsupport
