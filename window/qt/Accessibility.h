// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

// What screen readers (AT-SPI on Linux, through Qt's bridge) find of the Qt
// window, and how they are told of a change:
//
// - the form is a frame ("Window") named by its title, described by the
//   hint and the keys (clock/Announcements.h);
// - Label1 is a read-only label that takes the focus, named by the time it
//   shows, with the same text behind a text interface; both are read afresh
//   whenever asked. Readers speak the new name of the object that has the
//   focus, so a new second is told (NotifyShown) only while Label1 has not
//   the focus, and once more as the focus leaves it; readers that keep names
//   learn the time it shows then, and at every change but a start
//   (AnnounceChange);
// - the menu's entries are menu items, and "Count Up" and "Count Down" radio
//   buttons whose checked state readers are told of as it moves;
// - a start, a pause, a reset or a change of direction is told once
//   (AnnounceChange): as an announcement where Qt has them (6.8 on), before
//   that through the window's notification, a child of the frame that shows
//   with the announcement text as its name. Readers speak a notification as it shows,
//   wherever the focus is. (Qt 6.4 sends a changed description with a
//   reference to the object in place of the new text, so a reader that
//   speaks what the event carries has nothing to say.)
//
// The interfaces come from a factory Qt asks with the name of each class of
// an object's chain, most derived first (QAccessible::queryAccessibleInterface
// walks the meta-objects): it answers for the names of the window's classes,
// which moc gives them (Q_OBJECT), and nothing else.
//
// Usage: FollowScreenReaders() before the application object is made; the
// application object (TApplication) installs the factory as it is made
// (InstallAccessibility); the window calls AnnounceChange from its
// ClockChanged and NotifyChecked when an entry's check moves.
//
// Threading: main thread only.
//
// Qt keeps an object's accessible interface from the first time it is asked
// for one, so the factory has to be there before the window's parts are
// asked. TApplication installs it in its constructor, and no widget can exist
// before the application object, so there is no order for the window to keep.
#pragma once

#include <QObject>
#include <QString>

class QAccessibleInterface;
class QAction;
class QWidget;

namespace countdown {

class TDisplayLabel;

// Has Qt's AT-SPI bridge join the accessibility bus whenever there is one,
// so that a screen reader started after the clock finds it: Qt 6.4 asks
// whether a reader is on only when it starts (or when the bus appears) and
// never hears of one turned on later. Leaves a setting of the user's alone.
// Call it before the application object is made.
void FollowScreenReaders();

// Gives the window's parts (the form, its display, its menu, the menu's
// entries, its notification) their accessible interfaces (ClockInterfaces),
// and watches what readers are told. TApplication's constructor calls it; call it once
// an application object exists. Qt drops the factory with the application
// object, and a later application object's call installs it again; a call
// while it is installed does nothing.
void InstallAccessibility();

// The factory InstallAccessibility installs: for className, the name of one
// of the window's classes (a QtForm for the form and its subclasses, a
// TDisplayLabel, a TPopupMenu, a TMenuItem, a Notification) and an object of
// that class, a new interface of ours; for any other name or object,
// nullptr. What it returns is the caller's, as Qt's factories' is Qt's.
QAccessibleInterface* ClockInterfaces(const QString& className, QObject* object);

// The window's notification: shown with the last change's announcement text as its name
// once there has been one. Owned by the window (its parent).
class Notification : public QObject {
    Q_OBJECT

public:
    explicit Notification(QWidget* window);
    const QString& Words() const { return FWords; }
    // Hides the notification, takes the new text and shows it again.
    void Show(const QString& words);

private:
    QString FWords;
};

// Tells readers of a change, once (see above); timeMoved: the display shows
// another time than when readers were last told it (every change but a start).
void AnnounceChange(TDisplayLabel& display, Notification& notification, const QString& words, bool timeMoved);

// Tells readers that the display shows a new time, unless it has the focus
// (see above).
void NotifyShown(TDisplayLabel& display);

// Tells readers that an entry's check came or went.
void NotifyChecked(QAction& entry);

}  // namespace countdown
