// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

// A file's write time, for tests of readers that keep what they read while
// a file keeps its write time: an edit that puts the old time back looks
// like no edit at all.
//
// Threading: no shared state.
#pragma once

#include <chrono>
#include <filesystem>

namespace testsupport {

// Moves the file's write time `age` into the past and returns it as the
// system now reports it, to be put back after an edit with SetWriteTime.
inline std::filesystem::file_time_type AgeWriteTime(const std::filesystem::path& file, std::chrono::seconds age) {
    std::filesystem::last_write_time(file, std::filesystem::file_time_type::clock::now() - age);
    return std::filesystem::last_write_time(file);
}

inline void SetWriteTime(const std::filesystem::path& file, std::filesystem::file_time_type time) {
    std::filesystem::last_write_time(file, time);
}

}  // namespace testsupport
