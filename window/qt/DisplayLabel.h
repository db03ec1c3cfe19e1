// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

// TDisplayLabel, Label1's class: the clock's display, and a label that
// raises OnClick for a left-button press and release on it. The second press
// of a double click is not a click. It tells screen readers of each new text
// as window/qt/Accessibility.h says.
//
// Threading: main thread only.
#pragma once

#include <QLabel>

#include <cstdint>
#include <functional>
#include <string>

#include "clock/Clock.h"

namespace countdown {

class TDisplayLabel : public QLabel, public ClockDisplay {
    Q_OBJECT

public:
    explicit TDisplayLabel(QWidget* parent);
    std::function<void()> OnClick;
    // The label's text, from UTF-8.
    void SetText(const std::string& text) override;
    // Sets the font's character height from a size in points.
    void SetFontSize(std::int32_t points) override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    // The label gets the focus from the form (its focus proxy). QLabel would
    // then set up a text document to edit its text with, which draws the
    // digits otherwise and tells screen readers of every new text; the label
    // takes the focus as a plain widget does.
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool FPressed = false;
};

}  // namespace countdown
