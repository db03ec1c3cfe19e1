// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

#include "clock/Announcements.h"

namespace countdown {

std::string AccessibleHint() { return std::string(kDisplayHint) + ". " + kKeysHint; }

std::string ChangeAnnouncement(ClockChange change, const std::string& shown) {
    switch (change) {
    case ClockChange::Started:
        return "running";
    case ClockChange::Paused:
        return "paused at " + shown;
    case ClockChange::Reset:
        return "reset to " + shown;
    case ClockChange::CountingUp:
        return "counting up from " + shown;
    case ClockChange::CountingDown:
        return "counting down from " + shown;
    }
    return shown;
}

}  // namespace countdown
