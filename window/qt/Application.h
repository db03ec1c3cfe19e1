// Application-wide services of the window: the application's title, the
// error box for exceptions that escape an event handler, and the pump that
// runs the main thread's hand-offs from the Qt event loop.
//
// Threading: everything here belongs to the main thread, except that the
// pump's wake handler is called on whichever thread queued a hand-off; it
// only posts a queued call.
//
// Hazard: Qt's own frames are not built to be unwound through. Every handler
// of ours runs inside Guarded(), so its exceptions stop there;
// TApplication::notify is only the last resort for anything that still gets
// out of an event handler.
#pragma once

#include <QApplication>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <string>

namespace countdown {

// The title of an application run from exePath: the file name up to its
// first ".", the first letter as it is and the rest lower case ("Countdown"
// for COUNTDOWN.EXE, "countdown" for /usr/bin/countdown).
QString ApplicationTitleFor(const QString& exePath);
// The title of the running application (from its executable's path).
QString ApplicationTitle();

// Shows an error message, titled with the application's title.
using ErrorPresenter = std::function<void(const QString& title, const QString& message)>;
// Replaces how errors are shown (tests); an empty presenter restores the
// modal error box.
void SetErrorPresenter(ErrorPresenter presenter);
void ShowError(const QString& message);

// Runs a handler; an exception that escapes it is shown, then the program
// carries on.
void Guarded(const std::function<void()>& handler);

class TApplication : public QApplication {
public:
    TApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// The program's application object. The program reads no command line: Qt
// is handed the program's name alone, so no argument (-platform,
// -qwindowgeometry, ...) changes anything, while Qt's environment variables
// (QT_QPA_PLATFORM, QT_SCALE_FACTOR, ...) still apply. When no display can be
// opened it prints one line on stderr and ends the process with status 1,
// where Qt would abort; Qt's own messages from a start that succeeds are
// printed as usual.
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
