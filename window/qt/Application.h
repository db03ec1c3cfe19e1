// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

// Application-wide services of the Qt window: the application object, whose
// error box (clock/ErrorBox.h) is a modal QMessageBox, and the pump that runs
// the main thread's hand-offs from the Qt event loop.
//
// Threading: everything here belongs to the main thread, except that the
// pump's wake handler is called on whichever thread queued a hand-off; it
// only posts a queued call.
//
// Hazard: Qt's own frames are not built to be unwound through. Every handler
// of ours runs inside Guarded() (clock/ErrorBox.h), so its exceptions stop
// there; TApplication::notify is only the last resort for anything that
// still gets out of an event handler.
#pragma once

#include <QApplication>
#include <memory>

namespace countdown {

// The application object; it sets the error box to a modal QMessageBox over
// the active window, and installs the window's accessible interfaces
// (window/qt/Accessibility.h).
class TApplication : public QApplication {
    Q_OBJECT

public:
    TApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// The program's application object. The program reads no command line: Qt
// is handed the program's name alone, so no argument (-platform,
// -qwindowgeometry, ...) changes anything, while Qt's environment variables
// (QT_QPA_PLATFORM, QT_SCALE_FACTOR, ...) still apply. When no display can be
// opened it prints one line on stderr and ends the process with status 1,
// where Qt would abort; when Qt fails to start for another reason, it prints
// Qt's own words instead, and ends the same way. Qt's messages from a start
// that succeeds are printed as usual. From here on, a thread Qt cannot start
// ends the process with status 1 and Qt's message on stderr, where Qt would
// wait for it for ever.
std::unique_ptr<TApplication> OpenApplication(const char* programName);

// Ends the program with exitCode. Call it once every window of ours and
// every tick source is gone and the hand-off pump is destroyed. It returns
// exitCode where the application object can be destroyed safely; on the
// wayland platform it ends the process itself (see Application.cpp).
int LeaveApplication(int exitCode);

// Runs the main thread's hand-offs from the Qt event loop: binds the main
// thread, posts a queued call whenever a hand-off is queued and runs pending
// ones whenever the loop is about to sleep. Create it after the application
// object and destroy it after every tick source is gone.
class HandOffPump {
public:
    HandOffPump();
    ~HandOffPump();
    HandOffPump(const HandOffPump&) = delete;
    HandOffPump& operator=(const HandOffPump&) = delete;

private:
    QMetaObject::Connection FIdle;
};

}  // namespace countdown
