// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

// The non-visual components that every window of the clock owns, made as
// the window's stored description makes them: SVATimer1 (worker at
// tpHigher, OnTimer bound, created paused) and Titlebar1 (Visible true as
// stored, then Loaded).
//
// Threading: main thread only, like the form that owns them.
#pragma once

#include "platform/Component.h"
#include "platform/Notify.h"

namespace components {
class TSVATimer;
class TTitlebar;
}  // namespace components

namespace countdown {

// A desktop that refuses the raised priority gets a worker at normal
// priority; the clock runs the same.
components::TSVATimer* CreateSVATimer1(platform::TComponent* owner, platform::TNotifyEvent onTimer);

components::TTitlebar* CreateTitlebar1(platform::TComponent* owner);

}  // namespace countdown
