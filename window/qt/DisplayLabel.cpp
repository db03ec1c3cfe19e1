// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

#include "window/qt/DisplayLabel.h"

#include <QMouseEvent>

#include "clock/Design.h"
#include "window/qt/Accessibility.h"

namespace countdown {

TDisplayLabel::TDisplayLabel(QWidget* parent) : QLabel(parent) {}

void TDisplayLabel::SetText(const std::string& text) {
    setText(QString::fromStdString(text));
    NotifyShown(*this);
}

void TDisplayLabel::focusInEvent(QFocusEvent* event) { QWidget::focusInEvent(event); }

void TDisplayLabel::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    NotifyShown(*this);
}

void TDisplayLabel::SetFontSize(std::int32_t points) {
    QFont face = font();
    face.setPixelSize(FontPixelSize(points, logicalDpiY()));
    setFont(face);
}

void TDisplayLabel::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) FPressed = true;
    event->accept();
}

void TDisplayLabel::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const bool click = FPressed && rect().contains(event->position().toPoint());
    FPressed = false;
    if (click && OnClick) OnClick();
}

void TDisplayLabel::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second press of a double click: the release that follows is no click.
    FPressed = false;
    event->accept();
}

}  // namespace countdown
