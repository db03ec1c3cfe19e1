// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

// Lower case through CharLowerBuffW, the system's own mapping, one well-formed
// UTF-8 run at a time: a byte that is not UTF-8 stays as it is instead of
// coming back as U+FFFD.
#include "platform/TextCase.h"

#include <windows.h>

#include <cstddef>

#include "platform/win32/WideText.h"

namespace platform {

namespace {

// The length of the well-formed UTF-8 sequence at text[at], or 0.
std::size_t SequenceLength(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // the second byte's range
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;   // no overlong forms
        if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
    } else {
        return 0;
    }
    if (at + length > text.size()) return 0;
    if (byte(at + 1) < low || byte(at + 1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) return 0;
    return length;
}

std::string LowerRun(std::string_view run) {
    std::wstring text = win32::Utf8ToWide(run);
    if (!text.empty()) ::CharLowerBuffW(text.data(), static_cast<DWORD>(text.size()));
    return win32::WideToUtf8(text);
}

}  // namespace

std::string LowerCase(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t runStart = 0, at = 0;
    while (at < utf8.size()) {
        const std::size_t length = SequenceLength(utf8, at);
        if (length > 0) {
            at += length;
            continue;
        }
        out += LowerRun(utf8.substr(runStart, at - runStart));
        out += utf8[at];
        runStart = ++at;
    }
    out += LowerRun(utf8.substr(runStart));
    return out;
}

}  // namespace platform
