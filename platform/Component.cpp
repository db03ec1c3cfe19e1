// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

#include "platform/Component.h"

#include <algorithm>

namespace platform {

TComponent::TComponent(TComponent* AOwner) : FOwner(AOwner) {
    if (FOwner) FOwner->Insert(this);
}

TComponent::~TComponent() {
    Destroying();
    // Free what we own, newest first; each child unlinks itself as it goes.
    while (!FComponents.empty()) delete FComponents.back();
    if (FOwner) FOwner->Remove(this);
}

void TComponent::Destroying() {
    if (HasState(csDestroying)) return;
    FComponentState |= csDestroying;
    for (TComponent* child : FComponents) child->Destroying();
}

void TComponent::SetDesigning(bool designing) {
    if (designing)
        FComponentState |= csDesigning;
    else
        FComponentState &= ~static_cast<unsigned>(csDesigning);
}

void TComponent::Insert(TComponent* child) { FComponents.push_back(child); }

void TComponent::Remove(TComponent* child) {
    auto it = std::find(FComponents.begin(), FComponents.end(), child);
    if (it != FComponents.end()) FComponents.erase(it);
}

}  // namespace platform
