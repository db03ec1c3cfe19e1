// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <functional>

namespace platform {

class TComponent;

// Event handler: called with the object that raised the event.
using TNotifyEvent = std::function<void(TComponent* Sender)>;

}  // namespace platform
