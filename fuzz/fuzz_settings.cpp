// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

// Drives the profile reader, the settings read, the integer conversion and
// the time text on arbitrary bytes. Besides the sanitizers, it checks a few
// properties that must hold for any input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/IntConversion.h"
#include "platform/ProfileReader.h"
#include "clock/Settings.h"
#include "clock/TimeText.h"

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

std::size_t CharCount(std::string_view s) {
    std::size_t n = 0;
    for (char c : s) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

// The conversion accepts only these characters.
bool OnlyNumberCharacters(std::string_view s) {
    return s.find_first_not_of(" +-$xX0123456789abcdefABCDEF") == std::string_view::npos;
}

void CheckConversion(std::string_view text) {
    const auto value = platform::TryStrToInt(text);
    if (!value) return;
    Require(OnlyNumberCharacters(text));
    Require(platform::TryStrToInt(std::to_string(*value)) == value);
}

void CheckProfile(std::string_view image, bool cutShort) {
    for (const char* key : {countdown::kDurationKey, countdown::kFontSizeKey}) {
        const auto value = platform::FindProfileValue(image, countdown::kSettingsSection, key, cutShort);
        if (!value) continue;
        Require(CharCount(*value) <= platform::kProfileValueMaxChars);
        CheckConversion(*value);
    }
    // What a reset takes from such a file: a value only where its text converts.
    const countdown::ClockSettings settings = countdown::ClockSettingsFromImage(image, cutShort);
    const auto duration =
        platform::FindProfileValue(image, countdown::kSettingsSection, countdown::kDurationKey, cutShort);
    if (settings.durationMs != countdown::kDefaultDurationMs) Require(duration && platform::TryStrToInt(*duration));
}

// A format without any letter that can start a token comes back unchanged.
bool MayHoldToken(std::string_view fmt) { return fmt.find_first_of("dDhHmMsS\xC5") != std::string_view::npos; }

void CheckTimeText(std::string_view bytes) {
    std::int64_t count = 0;
    if (bytes.size() >= sizeof count) {
        std::memcpy(&count, bytes.data(), sizeof count);
        bytes.remove_prefix(sizeof count);
    }
    const std::string fmt(bytes);
    const std::string text = countdown::time2str(count, fmt);
    if (!MayHoldToken(fmt)) Require(text == fmt);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    CheckProfile(bytes, size > 0 && (data[0] & 1) != 0);
    CheckConversion(bytes);
    CheckTimeText(bytes);
    return 0;
}
