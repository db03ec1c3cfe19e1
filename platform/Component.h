// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

// Component tree: every component has an optional owner, and an owner frees
// the components it owns when it is destroyed (newest first).
//
// Threading: main thread only. Nothing here is synchronised.
//
// Hazard: C++ runs a derived destructor before this base's, so a derived
// class that needs csDestroying to be visible while it tears itself down must
// call Destroying() as the first statement of its own destructor. An owner
// does this for everything it owns before it frees any of it.
#pragma once

#include <string>
#include <vector>

namespace platform {

enum TComponentStateFlag : unsigned {
    csDestroying = 1u << 0,  // destruction has begun
    csDesigning = 1u << 1,   // being edited in a form designer; never set at run time
};

class TComponent;
using TObject = TComponent;

class TComponent {
public:
    explicit TComponent(TComponent* AOwner);
    virtual ~TComponent();

    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    TComponent* Owner() const { return FOwner; }
    const std::string& Name() const { return FName; }
    void SetName(std::string name) { FName = std::move(name); }

    unsigned ComponentState() const { return FComponentState; }
    bool HasState(TComponentStateFlag flag) const { return (FComponentState & flag) != 0; }

    const std::vector<TComponent*>& Components() const { return FComponents; }

    // Marks this component and everything it owns, recursively, as being destroyed.
    void Destroying();

    // Called once the owner has applied the stored properties.
    virtual void Loaded() {}

protected:
    // For design-time hosts and tests only.
    void SetDesigning(bool designing);

private:
    void Insert(TComponent* child);
    void Remove(TComponent* child);

    TComponent* FOwner;
    std::string FName;
    unsigned FComponentState = 0;
    std::vector<TComponent*> FComponents;
};

}  // namespace platform
