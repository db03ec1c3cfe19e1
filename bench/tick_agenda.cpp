#include "bench/tick_agenda.h"

#include <QCoreApplication>

#include <algorithm>

#include "bench/tick_record.h"
#include "bench/tick_sources.h"

namespace bench {

Agenda::Agenda() {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Fire(); });
}

void Agenda::At(Ns when, std::function<void()> what) { calls_.emplace(when, std::move(what)); }

void Agenda::Run() {
    Arm();
    QCoreApplication::exec();
}

void Agenda::Arm() {
    if (calls_.empty()) {
        QCoreApplication::quit();
        return;
    }
    const Ns wait = std::max<Ns>(0, calls_.begin()->first - Now());
    timer_.start(static_cast<int>(wait / kMs));
}

void Agenda::Fire() {
    while (!calls_.empty() && calls_.begin()->first <= Now() + 3 * kMs / 2) {
        const auto what = std::move(calls_.begin()->second);
        calls_.erase(calls_.begin());
        what();
    }
    Arm();
}

}  // namespace bench
