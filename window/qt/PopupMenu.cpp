// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

#include "window/qt/PopupMenu.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWindow>

#include <utility>

namespace countdown {

TPopupMenu::TPopupMenu(QWidget* parent, bool holdInput, FrameTiming timing)
    : QMenu(parent),
      FHoldInput(holdInput),
      FFrames(
          *this, [this] { Replay(); }, timing) {}

bool TPopupMenu::ClosesMenu(const QEvent& event) {
    switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return true;
    default:
        return false;
    }
}

bool TPopupMenu::event(QEvent* event) {
    // Held input keeps its order: once an event waits, every one after it
    // waits behind it (a leave that overtook a held release would take the
    // highlight, and the choice with it).
    const bool behind = !FHeld.empty() && (event->isInputEvent() || event->type() == QEvent::Leave);
    if (!FReplaying && ((FFrames.Waiting() && ClosesMenu(*event)) || behind)) {
        FHeld.emplace_back(event->clone());
        event->accept();
        return true;
    }
    return QMenu::event(event);
}

void TPopupMenu::paintEvent(QPaintEvent* event) {
    QMenu::paintEvent(event);
    // The frame just painted is committed to the compositor once this returns.
    if (FHoldInput) FFrames.Start();
}

void TPopupMenu::Replay() {
    // A replayed event may paint the menu, and the next then waits for that
    // frame's reply; or it may close the menu, and what follows goes on to the
    // window it would have reached once the menu had gone.
    const QPointer<TPopupMenu> alive(this);
    while (!FHeld.empty() && !FFrames.Waiting() && isVisible()) {
        const std::unique_ptr<QEvent> next = std::move(FHeld.front());
        FHeld.erase(FHeld.begin());
        FReplaying = true;
        QCoreApplication::sendEvent(this, next.get());
        if (!alive) return;
        FReplaying = false;
        if (!isVisible()) PassOn();
    }
}

void TPopupMenu::PassOn() {
    // The rest is taken out first: a key passed on may open the menu again,
    // which then holds input of its own.
    const std::vector<std::unique_ptr<QEvent>> rest = std::exchange(FHeld, {});
    const QPointer<TPopupMenu> alive(this);
    for (const std::unique_ptr<QEvent>& event : rest) {
        if (!alive) return;
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
            if (QWindow* to = KeyWindow()) QCoreApplication::sendEvent(to, event.get());
        } else if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease ||
                   event->type() == QEvent::MouseButtonDblClick || event->type() == QEvent::MouseMove) {
            const auto& mouse = static_cast<const QMouseEvent&>(*event);
            QWidget* under = QApplication::topLevelAt(mouse.globalPosition().toPoint());
            QWindow* to = under && under != this ? under->windowHandle() : nullptr;
            if (!to) continue;
            const QPointF local = to->mapFromGlobal(mouse.globalPosition());
            QMouseEvent moved(mouse.type(), local, local, mouse.globalPosition(), mouse.button(), mouse.buttons(),
                              mouse.modifiers(), mouse.pointingDevice());
            moved.setTimestamp(mouse.timestamp());
            QCoreApplication::sendEvent(to, &moved);
        }
        // Anything else (the pointer leaving the menu, ...) was the menu's own.
    }
}

QWindow* TPopupMenu::KeyWindow() const {
    QWindow* focus = QGuiApplication::focusWindow();
    if (focus && focus != windowHandle() && focus->isVisible()) return focus;
    QWidget* behind = parentWidget() ? parentWidget()->window() : nullptr;
    return behind && behind->isVisible() ? behind->windowHandle() : nullptr;
}

void TPopupMenu::hideEvent(QHideEvent* event) {
    // Closed by a replayed event, the menu leaves the rest to Replay(); closed
    // otherwise, its input has nowhere to go.
    if (!FReplaying) FHeld.clear();
    FFrames.Cancel();
    QMenu::hideEvent(event);
}

}  // namespace countdown
