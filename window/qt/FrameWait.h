// FrameWait: tells when the compositor has answered the last picture a
// widget's window sent it, so that the window can be hidden safely.
//
// Workaround, for Qt's Wayland client before 6.4.3 only (FrameWaitNeeded).
// Upstream: the change "Fix frame-sync related to unprotected multithread
// access" (https://codereview.qt-project.org/c/qt/qtwayland/+/445585; the
// crash as users met it: fcitx/fcitx5 issue 668) keeps the two threads below
// from destroying the same frame callback. It was picked into the 6.4 branch
// and first released in 6.4.3: that release's qwaylandwindow_p.h declares
// QWaylandWindow::handleFrameCallback(struct ::wl_callback*), the change's
// new signature, and 6.4.2's (Debian 12's) still takes no callback. Should a
// later Qt still crash here, raise the bound in FrameWaitNeeded.
//
// Hazard: Qt 6.4's Wayland client tears a window's surface down on the main
// thread (on hide) while its own frame thread may be answering the window's
// last frame request. Both then destroy the same wl_callback and the process
// aborts in libwayland ("wl_proxy_unref: Assertion `proxy->refcount > 0'
// failed"), or the window is freed while the frame thread still holds its
// lock ("QMutex: destroying locked mutex"). A window hidden within a frame of
// its last picture opens that window of time: a menu entry or a close button
// clicked right after the highlight the pointer brought.
//
// Qt delivers an update asked of a window only after any frame it waits for
// has been answered. So Start() asks for one once the picture is out, and
// calls `presented` a settle time after it comes: the frame thread posts that
// update while it still holds the window's lock, and a window closed at once
// (Qt then destroys it) can still be under that lock. A picture the window
// sends meanwhile (any widget of it painting: a tick's new time during a
// close) starts the wait again, for that picture's answer, even while the
// last answer settles. Should the compositor never answer (a window it does
// not draw), `presented` comes after the longest wait from the last picture.
// The update is kept from the window: Qt's widget window would answer it by
// painting everything again, and so ask for a new frame. Widgets never ask
// their window for updates themselves.
//
// Usage:
//   FrameWait frames(widget, [&] { widget.hide(); });
//   frames.Start();  // after a paint, or before a close
//
// Threading: main thread only. The widget must outlive the FrameWait.
#pragma once

#include <QObject>
#include <QPointer>
#include <QStringView>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>

class QWidget;
class QWindow;

namespace countdown {

// Whether a Qt of version qtVersion ("6.4.2", as qVersion() gives it) on the
// platform platformName (QGuiApplication::platformName()) has the bug above:
// a Wayland platform ("wayland", "wayland-egl", ...) under Qt 6.4.3. A
// version that does not read as at least major.minor counts as one with the
// bug. The version to give is the running Qt's, not QT_VERSION: Qt and its
// Wayland client are shared libraries that an upgrade replaces without a
// rebuild of the program, and the client is bound to its Qt release (it
// uses Qt Gui's private interfaces), so Qt Core's version is the client's.
bool FrameWaitNeeded(QStringView qtVersion, QStringView platformName);

// How long a FrameWait waits.
struct FrameTiming {
    // The longest wait for the compositor's answer.
    std::chrono::milliseconds longest{100};
    // How long after the answer the frame thread is given to let go.
    std::chrono::milliseconds settle{15};
};

class FrameWait : public QObject {
    Q_OBJECT

public:
    FrameWait(QWidget& widget, std::function<void()> presented, FrameTiming timing = {});
    ~FrameWait() override;

    // Whether the Qt and the platform the application runs on need the wait
    // (FrameWaitNeeded with qVersion() and the platform's name).
    static bool NeededOnThisPlatform();

    // Waits for the answer to the picture sent last, and to any sent while
    // it waits; a no-op while the widget has no window.
    void Start();
    // Stops waiting without calling `presented`.
    void Cancel();
    bool Waiting() const { return FDue.isActive(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& FWidget;
    std::function<void()> FPresented;
    const FrameTiming FTiming;
    // Another picture of the window is on its way: the wait starts again.
    void PictureSent();
    // Asks the window for an update, unless one is asked for already.
    void Ask();
    // Sees the paints of the window's widgets while on.
    void WatchPictures(bool on);

    class PaintWatch;
    std::unique_ptr<PaintWatch> FPaints;
    QPointer<QWindow> FWatched;
    bool FUpdateAsked = false;
    bool FAskQueued = false;
    // Pictures sent while waiting, and how many had gone when the update
    // was asked for: an answer to an older ask does not end the wait.
    unsigned FPictures = 0;
    unsigned FAskedAt = 0;
    // Runs `presented`: the longest wait after Start(), or the settle time
    // after the answer.
    QTimer FDue;
};

}  // namespace countdown
