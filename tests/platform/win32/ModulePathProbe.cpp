// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

// Prints what a program at its place finds: its own path, the settings path
// beside it, and the duration read from there (UTF-8, one per line).
#include <cstdio>

#include "platform/ModulePath.h"
#include "clock/Settings.h"

int main() {
    const std::string path = countdown::SettingsPath();
    std::printf("%s\n%s\n%d\n", platform::ModuleFileName().c_str(), path.c_str(),
                static_cast<int>(countdown::ReadClockSettings(path).durationMs));
    return 0;
}
