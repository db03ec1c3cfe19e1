// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

// FrameWait: calls `presented` once the compositor has replied to the last
// frame a widget's window committed (its frame callback has fired), so that
// the window can then be hidden or closed safely. A workaround for Qt's
// Wayland client before 6.4.3 only (FrameWaitNeeded); the crash, the
// upstream fix and why 6.4.3: docs/departures.md, "Waits on Wayland".
//
// Hazard it avoids: Qt 6.4.2's Wayland client destroys a window's surface on
// the main thread (on hide) while its frame thread may still be handling the
// frame callback of the window's last frame; the process then aborts in
// libwayland or in QMutex. Hiding a window within a frame of its last commit
// opens that gap: a menu entry clicked right after its highlight was drawn.
//
// How: Qt delivers an update requested of a window only after the frame
// callback it waits for has fired. Start() requests one once the frame is
// committed, and calls `presented` a settle time (FrameTiming) after it
// arrives, since the frame thread may still hold the window's lock. A frame
// committed meanwhile (any widget of the window painting, such as a tick's
// new time during a close) restarts the wait for that frame's callback. A
// compositor that never replies (a window it does not draw) ends the wait
// after FrameTiming::longest. The requested update is filtered out before
// the window sees it, or the window would repaint and commit another frame.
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
// platform platformName (QGuiApplication::platformName()) has the crash above:
// a Wayland platform ("wayland", "wayland-egl", ...) under Qt 6.4.3. A
// version that does not read as at least major.minor counts as one with the
// bug. The version to give is the running Qt's, not QT_VERSION: Qt and its
// Wayland client are shared libraries that an upgrade replaces without a
// rebuild of the program, and the client is bound to its Qt release (it
// uses Qt Gui's private interfaces), so Qt Core's version is the client's.
bool FrameWaitNeeded(QStringView qtVersion, QStringView platformName);

// How long a FrameWait waits.
struct FrameTiming {
    // The longest wait for the compositor's reply (the frame callback).
    std::chrono::milliseconds longest{100};
    // How long after the reply the frame thread is given to let go.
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

    // Waits for the reply to the frame committed last, and to any committed
    // while it waits; a no-op while the widget has no window.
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
    // Another frame of the window is on its way: the wait starts again.
    void FrameSent();
    // Requests an update of the window, unless one is requested already.
    void Ask();
    // Sees the paints of the window's widgets while on.
    void WatchPaints(bool on);

    class PaintWatch;
    std::unique_ptr<PaintWatch> FPaints;
    QPointer<QWindow> FWatched;
    bool FUpdateAsked = false;
    bool FAskQueued = false;
    // Frames committed while waiting, and how many had gone when the update
    // was requested: the reply to an older request does not end the wait.
    unsigned FFramesSent = 0;
    unsigned FAskedAt = 0;
    // Runs `presented`: the longest wait after Start(), or the settle time
    // after the reply.
    QTimer FDue;
};

}  // namespace countdown
