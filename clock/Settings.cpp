// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

#include "clock/Settings.h"

#include "platform/IntConversion.h"
#include "platform/ModulePath.h"
#include "platform/ProfileReader.h"

namespace countdown {
namespace {

// Both values, each from the text `valueText` gives for its key ("" when
// there is none): the conversion accepts "$", "x" and "0x" hexadecimal alike.
template <class ValueText>
ClockSettings ConvertBoth(ValueText&& valueText) {
    ClockSettings settings;
    settings.durationMs = platform::StrToIntDef(valueText(kDurationKey), kDefaultDurationMs);
    settings.fontSize = platform::StrToIntDef(valueText(kFontSizeKey), kDefaultFontSize);
    return settings;
}

}  // namespace

std::string SettingsPathFor(const std::string& exePath) {
    const std::size_t dot = exePath.rfind('.');
    const std::size_t separator = exePath.find_last_of(platform::kPathSeparators);
    const bool hasExtension = dot != std::string::npos && (separator == std::string::npos || dot > separator);
    return (hasExtension ? exePath.substr(0, dot) : exePath) + ".ini";
}

std::string SettingsPath() {
    const std::string exePath = platform::ModuleFileName();
    return exePath.empty() ? std::string() : SettingsPathFor(exePath);
}

ClockSettings ReadClockSettings(const std::string& path) {
    const ClockSettings settings =
        ConvertBoth([&](const char* key) { return platform::ReadProfileString(path, kSettingsSection, key, ""); });
    // Done with the file: let the system drop its cached view of it.
    platform::FlushProfileCache(path);
    return settings;
}

ClockSettings ClockSettingsFromImage(std::string_view image, bool cutShort) {
    return ConvertBoth([&](const char* key) {
        return platform::FindProfileValue(image, kSettingsSection, key, cutShort).value_or(std::string());
    });
}

}  // namespace countdown
