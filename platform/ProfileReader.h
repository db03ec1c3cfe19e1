// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

// Reads one value from an INI-style profile file, the way the platform's
// profile reader (GetPrivateProfileStringW) does, without keeping anything
// between calls. On Windows the system's reader itself serves
// ReadProfileString for files up to kProfileReadLimitBytes; the rules below
// are those of the Linux reader, which a differential test holds against the
// system's, and of both builds for longer files.
//
// File rules:
// - Text: UTF-8 with or without its byte-order mark, or UTF-16LE or UTF-16BE
//   with their byte-order marks (turned into UTF-8). Lines end at CRLF, LF
//   or CR. (Windows reads a file without a mark in its ANSI code page; UTF-8
//   is Linux's own.)
// - Blanks (spaces and tabs) around a line, a section name, a key and a value
//   are ignored. There is no comment syntax: a line such as ";key=1" is a key
//   named ";key", which nobody asks for.
// - A line that starts with "[" and holds a "]" starts a section named by
//   what lies between the "[" and the last "]"; text after that "]" is
//   ignored. A "[" line without "]" is an ordinary line. "key=value" lines
//   split at the first "="; the key may be empty. Lines before the first
//   section and lines without "=" are ignored.
// - Section and key names compare without regard to ASCII letter case; other
//   characters compare exactly.
// - Only the first section with the wanted name is searched, and the first
//   matching key in it wins.
// - A section name, a key and a value end at their first NUL character, as
//   the system's reader, which keeps them as C strings, sees them: a value
//   "5000<NUL>junk" reads as "5000", a line "Dura<NUL>tion=1" is key "Dura".
// - A value wrapped in one pair of matching quotes ('...' or "...") loses
//   that pair; then it is cut to its first kProfileValueMaxChars characters
//   as Windows counts them, in UTF-16 code units: a character beyond the
//   Basic Multilingual Plane counts two, a stray byte one, and a character
//   cut in half becomes U+FFFD.
// - Only the first kProfileReadLimitBytes of a file are read, on both
//   systems. When a file is longer, its last, cut-off line is dropped so
//   that no cut value is seen.
//
// Files are only read: never created, written or locked. Anything but a
// regular file (directory, FIFO, device, socket) is treated as missing and is
// never opened, so a FIFO or device at the path cannot block or be disturbed.
//
// Threading: no shared state; callable from any thread.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

inline constexpr std::size_t kProfileValueMaxChars = 2047;
inline constexpr std::size_t kProfileReadLimitBytes = std::size_t{1} << 20;

// Looks the key up in a file image: the file's raw bytes, as read. `cutShort`
// says that the file went on beyond `image`, so its last line is incomplete.
// Nothing when the section or key is missing.
std::optional<std::string> FindProfileValue(std::string_view image, std::string_view section, std::string_view key,
                                            bool cutShort = false);

// Reads the file at `path` and looks the key up; `fallback` when the file is
// missing, unreadable or not a regular file, or the section or key is missing.
// On Windows a value is cut to its first kProfileValueMaxChars characters,
// and a path that is not absolute reads as a missing file.
std::string ReadProfileString(const std::string& path, std::string_view section, std::string_view key,
                              std::string_view fallback);

// Releases the reader of the file at `path`: asks the system to drop any
// cached view of the file, and writes nothing. Linux keeps no such cache.
void FlushProfileCache(const std::string& path);

}  // namespace platform
