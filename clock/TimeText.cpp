// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

#include "clock/TimeText.h"

#include <string_view>

// Tokens match when the upper-case forms of their two characters equal the
// token's letters, under the simple (one-to-one) Unicode case mapping that
// the platform's locale-aware upper-casing uses. Besides a-z, exactly two
// code points upper-case to an ASCII letter: U+0131 (dotless i) to "I" and
// U+017F (long s) to "S". So "ſs", "sſ", "ſſ" and "mſ" are tokens; "ß" (whose
// upper-case form "SS" is two characters) is not. No locale changes how d, h,
// m or s map (the Turkic and Lithuanian rules touch only i, j and dots), so
// this table gives every locale's result and the functions stay pure.
// Characters that are not part of a token are copied through unchanged, in
// their own case; bytes that are not valid UTF-8 are copied and never match.

namespace countdown {
namespace {

constexpr char32_t kNotACodePoint = 0xFFFFFFFF;

struct CodePoint {
    char32_t value;
    std::size_t length;  // bytes
};

bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

struct LeadByte {
    std::size_t length;  // 0: not a lead byte
    char32_t bits;
    char32_t min;  // smallest code point of this length (no overlong forms)
};

LeadByte LeadOf(unsigned char b) {
    if (b >= 0xC2 && b <= 0xDF) return {2, b & 0x1Fu, 0x80};
    if (b >= 0xE0 && b <= 0xEF) return {3, b & 0x0Fu, 0x800};
    if (b >= 0xF0 && b <= 0xF4) return {4, b & 0x07u, 0x10000};
    return {0, 0, 0};
}

// The code point at the front of a non-empty `s`; an invalid sequence yields
// one byte as kNotACodePoint.
CodePoint DecodeFront(std::string_view s) {
    const auto b0 = static_cast<unsigned char>(s[0]);
    if (b0 < 0x80) return {b0, 1};
    const LeadByte lead = LeadOf(b0);
    if (lead.length == 0 || s.size() < lead.length) return {kNotACodePoint, 1};
    char32_t cp = lead.bits;
    for (std::size_t i = 1; i < lead.length; ++i) {
        const auto b = static_cast<unsigned char>(s[i]);
        if (!IsContinuation(b)) return {kNotACodePoint, 1};
        cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < lead.min || cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000)) return {kNotACodePoint, 1};
    return {cp, lead.length};
}

// The upper-case form of `cp` when it is an ASCII letter, else 0.
char AsciiUpper(char32_t cp) {
    if (cp >= 'A' && cp <= 'Z') return static_cast<char>(cp);
    if (cp >= 'a' && cp <= 'z') return static_cast<char>(cp - 'a' + 'A');
    if (cp == 0x0131) return 'I';
    if (cp == 0x017F) return 'S';
    return 0;
}

// Every occurrence of the two-letter token (upper-case letters) in `text`,
// left to right and without overlap, replaced by `digits`.
std::string ReplaceToken(std::string_view text, char first, char second, const std::string& digits) {
    std::string out;
    out.reserve(text.size() + digits.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const CodePoint a = DecodeFront(text.substr(i));
        if (AsciiUpper(a.value) == first && i + a.length < text.size()) {
            const CodePoint b = DecodeFront(text.substr(i + a.length));
            if (AsciiUpper(b.value) == second) {
                out += digits;
                i += a.length + b.length;
                continue;
            }
        }
        out.append(text.substr(i, a.length));
        i += a.length;
    }
    return out;
}

}  // namespace

std::string w2s(std::uint16_t w) {
    std::string digits = std::to_string(w);
    if (w < 10) digits.insert(0, 1, '0');
    return digits;
}

std::string time2str(std::int64_t timeInMs, const std::string& fmt) {
    std::int64_t t = timeInMs < 0 ? 0 : timeInMs;
    const auto ms = static_cast<std::uint16_t>(t % 1000);
    t /= 1000;
    const auto seconds = static_cast<std::uint16_t>(t % 60);
    t /= 60;
    const auto minutes = static_cast<std::uint16_t>(t % 60);
    t /= 60;
    const auto hours = static_cast<std::uint16_t>(t % 24);
    const auto days = static_cast<std::uint16_t>(t / 24);  // modulo 65536

    std::string text = ReplaceToken(fmt, 'D', 'D', w2s(days));
    text = ReplaceToken(text, 'H', 'H', w2s(hours));
    text = ReplaceToken(text, 'M', 'M', w2s(minutes));
    text = ReplaceToken(text, 'S', 'S', w2s(seconds));
    return ReplaceToken(text, 'M', 'S', w2s(ms));
}

}  // namespace countdown
