// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

// TMenuItem: an entry of PopupMenu1, and one of the clock's direction
// entries when it is checkable (its QActionGroup then clears the others).
//
// Threading: main thread only.
#pragma once

#include <QAction>

#include "clock/Clock.h"

namespace countdown {

class TMenuItem : public QAction, public DirectionEntry {
    Q_OBJECT

public:
    TMenuItem(const QString& caption, QObject* parent) : QAction(caption, parent) {}
    void SetChecked(bool value) override { setChecked(value); }
};

}  // namespace countdown
