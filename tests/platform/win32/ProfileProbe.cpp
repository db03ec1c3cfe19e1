// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

// The system's profile reader as a judge: reads each query of a list with
// GetPrivateProfileStringW, and with the Windows build's own reader
// (platform::ReadProfileString, which hands most files to the system's), and
// prints what each got.
//
//   profile_probe.exe LIST
// LIST holds one query per line, UTF-8: "path<TAB>section<TAB>key". For each
// query one line is printed: the system's answer, a tab and the build's
// answer, each "found <hex>" (the value as UTF-8, in hex digits, "found "
// alone for the empty text) or "missing".
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "platform/ProfileReader.h"

namespace {

std::wstring Wide(const std::string& s) {
    const int n = ::MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), out.data(), n);
    return out;
}

void PrintAnswer(const std::string* value) {
    if (!value) {
        std::printf("missing");
        return;
    }
    std::printf("found ");
    for (unsigned char c : *value) std::printf("%02x", c);
}

std::string Utf8(const std::wstring& s) {
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), out.data(), n, nullptr, nullptr);
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: profile_probe LIST\n");
        return 2;
    }
    std::ifstream list(argv[1], std::ios::binary);
    if (!list) {
        std::fprintf(stderr, "profile_probe: cannot read %s\n", argv[1]);
        return 2;
    }
    const wchar_t kMissing[] = L"\x1\x2\x3missing";
    std::string line;
    while (std::getline(list, line)) {
        const std::size_t tab1 = line.find('\t');
        const std::size_t tab2 = line.find('\t', tab1 + 1);
        if (tab1 == std::string::npos || tab2 == std::string::npos) {
            std::printf("bad query\n");
            continue;
        }
        const std::wstring path = Wide(line.substr(0, tab1));
        const std::wstring section = Wide(line.substr(tab1 + 1, tab2 - tab1 - 1));
        const std::wstring key = Wide(line.substr(tab2 + 1));
        wchar_t value[2048];
        const DWORD n = ::GetPrivateProfileStringW(section.c_str(), key.c_str(), kMissing, value, 2048, path.c_str());
        const std::wstring text(value, n);
        const std::string systems = Utf8(text);
        PrintAnswer(text == kMissing ? nullptr : &systems);
        std::printf("\t");
        const std::string kBuildMissing = "\x01missing";
        const std::string builds = platform::ReadProfileString(
            line.substr(0, tab1), line.substr(tab1 + 1, tab2 - tab1 - 1), line.substr(tab2 + 1), kBuildMissing);
        PrintAnswer(builds == kBuildMissing ? nullptr : &builds);
        std::printf("\n");
    }
    return 0;
}
