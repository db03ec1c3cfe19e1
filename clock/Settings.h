// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

// The settings file beside the executable: its name with the extension
// changed to ".ini", section "Settings", keys "Duration" (ms) and "Fontsize"
// (points). Read only, afresh at each call; never created, written or locked.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace countdown {

inline constexpr const char* kSettingsSection = "Settings";
inline constexpr const char* kDurationKey = "Duration";
inline constexpr const char* kFontSizeKey = "Fontsize";
inline constexpr std::int32_t kDefaultDurationMs = 360000;
inline constexpr std::int32_t kDefaultFontSize = 80;

// The two values the clock takes from the file.
struct ClockSettings {
    std::int32_t durationMs = kDefaultDurationMs;
    std::int32_t fontSize = kDefaultFontSize;
    bool operator==(const ClockSettings&) const = default;
};

// The settings path for an executable path: the extension (from the last "."
// after the last separator) replaced by ".ini", or ".ini" appended.
std::string SettingsPathFor(const std::string& exePath);

// SettingsPathFor(the running executable's own path); empty when that path
// cannot be found, which a reader treats as a missing file.
std::string SettingsPath();

// What a reset reads from the file at `path`: "Duration", then "Fontsize",
// each read afresh from the file. A missing file, section or key, or text
// that does not convert, gives that key's default.
ClockSettings ReadClockSettings(const std::string& path);

// The same two values from a file image already read (the raw bytes, as
// platform::FindProfileValue takes them).
ClockSettings ClockSettingsFromImage(std::string_view image, bool cutShort = false);

}  // namespace countdown
