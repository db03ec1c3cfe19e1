// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

#include "clock/FormComponents.h"

#include <utility>

#include "components/SVATimer.h"
#include "components/TitleBar.h"
#include "platform/Thread.h"

namespace countdown {

components::TSVATimer* CreateSVATimer1(platform::TComponent* owner, platform::TNotifyEvent onTimer) {
    auto* timer = new components::TSVATimer(owner);
    timer->SetName("SVATimer1");
    try {
        timer->SetThreadPriority(platform::TThreadPriority::tpHigher);
    } catch (const platform::EThread&) {
        // Refused: the worker keeps its normal priority.
    }
    timer->SetOnTimer(std::move(onTimer));
    return timer;
}

components::TTitlebar* CreateTitlebar1(platform::TComponent* owner) {
    auto* titlebar = new components::TTitlebar(owner);
    titlebar->SetName("Titlebar1");
    titlebar->SetVisible(true);
    titlebar->Loaded();
    return titlebar;
}

}  // namespace countdown
