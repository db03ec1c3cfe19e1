// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

#include "platform/ProfileReader.h"

#include <algorithm>
#include <cstdint>

namespace platform {
namespace {

// ---- Text decoding -------------------------------------------------------

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// UTF-16 code units (little- or big-endian) to UTF-8; a lone surrogate
// becomes U+FFFD and an odd last byte is dropped.
std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian) {
    const std::size_t low = bigEndian ? 1 : 0;
    auto unitAt = [&](std::size_t i) -> char32_t {
        return static_cast<unsigned char>(bytes[2 * i + low]) |
               (static_cast<unsigned char>(bytes[2 * i + 1 - low]) << 8);
    };
    const std::size_t units = bytes.size() / 2;
    std::string out;
    out.reserve(units);
    for (std::size_t i = 0; i < units; ++i) {
        const char32_t u = unitAt(i);
        if (u >= 0xD800 && u < 0xDC00 && i + 1 < units && unitAt(i + 1) >= 0xDC00 && unitAt(i + 1) < 0xE000) {
            AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (unitAt(i + 1) - 0xDC00));
            ++i;
        } else {
            AppendUtf8(out, (u >= 0xD800 && u < 0xE000) ? char32_t{0xFFFD} : u);
        }
    }
    return out;
}

// The image as UTF-8 text, without its byte-order mark. Uses `storage` only
// when the text has to be converted.
std::string_view DecodeImage(std::string_view image, std::string& storage) {
    if (image.starts_with("\xEF\xBB\xBF")) return image.substr(3);
    if (image.starts_with("\xFF\xFE") || image.starts_with("\xFE\xFF")) {
        storage = Utf16ToUtf8(image.substr(2), image[0] == '\xFE');
        return storage;
    }
    return image;
}

// ---- Lines and names -----------------------------------------------------

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

bool IsLineEnd(char c) { return c == '\n' || c == '\r'; }

// Drops the incomplete last line of a text that was cut short.
std::string_view DropPartialLine(std::string_view text) {
    auto it = std::find_if(text.rbegin(), text.rend(), IsLineEnd);
    return text.substr(0, static_cast<std::size_t>(text.rend() - it));
}

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// A name or value as the system's reader hands it on: up to its first NUL,
// since the system keeps what it read as C strings.
std::string_view UpToNul(std::string_view s) { return s.substr(0, s.find('\0')); }

bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}

// The trimmed name of a section header ("[name]" up to its last "]"), or
// nothing when the trimmed line is no header.
std::optional<std::string_view> SectionName(std::string_view line) {
    if (line.empty() || line.front() != '[') return std::nullopt;
    const std::size_t close = line.rfind(']');
    if (close == std::string_view::npos) return std::nullopt;
    return UpToNul(Trim(line.substr(1, close - 1)));
}

// The first `maxUnits` UTF-16 code units of a UTF-8 text. A four-byte
// sequence counts two units, any other lead or stray byte one; continuation
// bytes belong to the character before them.
std::string CutToUnits(std::string_view s, std::size_t maxUnits) {
    std::size_t units = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const auto byte = static_cast<unsigned char>(s[i]);
        if ((byte & 0xC0) == 0x80) continue;
        const std::size_t width = byte >= 0xF0 ? 2 : 1;
        if (units + width > maxUnits) {
            // Only the first half of a surrogate pair fits.
            return std::string(s.substr(0, i)) + (units < maxUnits ? "\xEF\xBF\xBD" : "");
        }
        units += width;
    }
    return std::string(s);
}

std::string ValueText(std::string_view raw) {
    std::string_view v = UpToNul(Trim(raw));
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
        v = v.substr(1, v.size() - 2);
    }
    return CutToUnits(v, kProfileValueMaxChars);
}

// Calls onLine(trimmed line) for each line until it returns true.
template <typename F>
void ForEachLine(std::string_view text, F&& onLine) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = pos;
        while (end < text.size() && !IsLineEnd(text[end])) ++end;
        if (onLine(Trim(text.substr(pos, end - pos)))) return;
        pos = end + 1;
        if (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n') ++pos;
    }
}

std::optional<std::string> FindInText(std::string_view text, std::string_view section, std::string_view key) {
    std::optional<std::string> found;
    bool inSection = false;
    ForEachLine(text, [&](std::string_view line) {
        if (const std::optional<std::string_view> name = SectionName(line)) {
            if (inSection) return true;  // only the first matching section counts
            inSection = SameName(*name, section);
            return false;
        }
        const std::size_t eq = line.find('=');
        if (!inSection || eq == std::string_view::npos) return false;
        if (!SameName(UpToNul(Trim(line.substr(0, eq))), key)) return false;
        found = ValueText(line.substr(eq + 1));
        return true;
    });
    return found;
}

}  // namespace

std::optional<std::string> FindProfileValue(std::string_view image, std::string_view section, std::string_view key,
                                            bool cutShort) {
    std::string storage;
    std::string_view text = DecodeImage(image, storage);
    if (cutShort) text = DropPartialLine(text);
    return FindInText(text, section, key);
}

}  // namespace platform
