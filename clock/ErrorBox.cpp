// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

#include "clock/ErrorBox.h"

#include <cstdio>
#include <exception>

#include "platform/ModulePath.h"
#include "platform/TextCase.h"

namespace countdown {

namespace {

ErrorPresenter& Box() {
    static ErrorPresenter box;
    return box;
}

ErrorPresenter& Presenter() {
    static ErrorPresenter presenter;
    return presenter;
}

// The length of the UTF-8 sequence that text starts with (1 for a byte that
// starts none).
std::size_t FirstCharacterLength(const std::string& text) {
    if (text.empty()) return 0;
    const auto lead = static_cast<unsigned char>(text[0]);
    std::size_t n = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    if (n > text.size()) return 1;
    for (std::size_t i = 1; i < n; ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return 1;
    return n;
}

}  // namespace

std::string ApplicationTitleFor(const std::string& exePath) {
    const std::size_t separator = exePath.find_last_of(platform::kPathSeparators);
    std::string name = separator == std::string::npos ? exePath : exePath.substr(separator + 1);
    name = name.substr(0, name.find('.'));
    // The first letter stays as it is; the rest goes to lower case.
    const std::size_t first = FirstCharacterLength(name);
    return name.substr(0, first) + platform::LowerCase(std::string_view(name).substr(first));
}

std::string ApplicationTitle() {
    // Read once: when a package upgrade replaces the running file, the
    // system names the executable "<path> (deleted)" from then on.
    static const std::string title = ApplicationTitleFor(platform::ModuleFileName());
    return title;
}

void SetErrorBox(ErrorPresenter box) {
    ApplicationTitle();  // the window's start: the title is taken now
    Box() = std::move(box);
}

void SetErrorPresenter(ErrorPresenter presenter) { Presenter() = std::move(presenter); }

void ShowError(const std::string& message) {
    const std::string title = ApplicationTitle();
    if (Presenter()) {
        Presenter()(title, message);
        return;
    }
    // Always, and first: a box that cannot be shown (the window system out
    // of threads or memory) must not take the message with it.
    std::fprintf(stderr, "%s: %s\n", title.c_str(), message.c_str());
    std::fflush(stderr);
    if (Box()) Box()(title, message);
}

void Guarded(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::exception& e) {
        ShowError(e.what());
    } catch (...) {
        ShowError("Unknown exception");
    }
}

}  // namespace countdown
