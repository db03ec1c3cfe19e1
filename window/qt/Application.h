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
