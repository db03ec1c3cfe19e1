// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

// Lower case through the C library's wide-character mapping, in the C.UTF-8
// locale whatever locale the program runs in; where that locale is missing,
// ASCII letters only.
#include "platform/TextCase.h"

#include <climits>
#include <cwchar>
#include <cwctype>
#include <locale.h>

namespace platform {
namespace {

locale_t Utf8Locale() {
    static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    return locale;
}

std::string AsciiLowerCase(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

}  // namespace

std::string LowerCase(std::string_view utf8) {
    const locale_t locale = Utf8Locale();
    if (locale == static_cast<locale_t>(nullptr)) return AsciiLowerCase(utf8);
    // The locale is the calling thread's own for the length of the loop.
    const locale_t previous = uselocale(locale);
    std::string out;
    out.reserve(utf8.size());
    std::mbstate_t in{};
    std::size_t at = 0;
    while (at < utf8.size()) {
        wchar_t wide = 0;
        const std::size_t n = std::mbrtowc(&wide, utf8.data() + at, utf8.size() - at, &in);
        if (n == 0 || n == static_cast<std::size_t>(-1) || n == static_cast<std::size_t>(-2)) {
            // A NUL, or a byte that starts no character: kept as it is.
            out.push_back(utf8[at++]);
            in = std::mbstate_t{};
            continue;
        }
        char encoded[MB_LEN_MAX];
        std::mbstate_t state{};
        const std::size_t m =
            std::wcrtomb(encoded, static_cast<wchar_t>(std::towlower(static_cast<wint_t>(wide))), &state);
        if (m == static_cast<std::size_t>(-1))
            out.append(utf8.data() + at, n);
        else
            out.append(encoded, m);
        at += n;
    }
    uselocale(previous);
    return out;
}

}  // namespace platform
