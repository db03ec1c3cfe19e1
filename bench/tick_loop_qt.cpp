// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

// Linux: the Qt part of tick_sources.h. The main loop is a QCoreApplication
// whose event loop runs TSVATimer's hand-offs: the wake handler only posts a
// queued call, and the call and the loop going idle run what is pending.
#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <QtGlobal>

#include <algorithm>

#include "bench/tick_sources.h"
#include "platform/MainThread.h"

namespace bench {

const char* const kLoopTimerName = "QTimer";

struct MainLoop::State {
    State(int& argc, char** argv) : app(argc, argv) {}
    QCoreApplication app;
};

MainLoop::MainLoop(int& argc, char** argv) : state_(std::make_unique<State>(argc, argv)) {
    platform::BindMainThread();
    QCoreApplication* app = &state_->app;
    platform::SetMainThreadWakeHandler([app] {
        QMetaObject::invokeMethod(
            app, [] { platform::RunPendingHandOffs(); }, Qt::QueuedConnection);
    });
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                     [] { platform::RunPendingHandOffs(); });
}

MainLoop::~MainLoop() { platform::SetMainThreadWakeHandler({}); }

std::string MainLoop::Describe() {
    return std::string("Qt ") + qVersion() + ", event dispatcher " +
           QAbstractEventDispatcher::instance()->metaObject()->className();
}

void ServeUntil(Ns deadline) {
    QEventLoop loop;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    timer.start(static_cast<int>(std::max<Ns>(0, deadline - Now()) / 1'000'000));
    loop.exec();
}

struct LoopTimer::State {
    QTimer timer;
};

LoopTimer::LoopTimer(Ns period, std::function<void()> onTick) : state_(std::make_unique<State>()) {
    state_->timer.setTimerType(Qt::PreciseTimer);
    state_->timer.setInterval(static_cast<int>(period / 1'000'000));
    QObject::connect(&state_->timer, &QTimer::timeout, std::move(onTick));
}

LoopTimer::~LoopTimer() = default;

void LoopTimer::Start() { state_->timer.start(); }

void LoopTimer::Stop() { state_->timer.stop(); }

}  // namespace bench
