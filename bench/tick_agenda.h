// Timed calls on the Qt main loop: Run() serves the loop until every call
// has run, each at its time and in time order. A precise single-shot QTimer
// waits for the next call; a call due within 1.5 ms runs in the same pass,
// since the timer's resolution is a whole millisecond.
//
// Threading: main thread only, inside a QCoreApplication. A call may add
// further calls.
#pragma once

#include <QTimer>

#include <functional>
#include <map>

#include "bench/tick_stats.h"

namespace bench {

class Agenda {
public:
    Agenda();
    void At(Ns when, std::function<void()> what);
    // Returns once the agenda is empty, the loop having quit.
    void Run();

private:
    void Arm();
    void Fire();

    std::multimap<Ns, std::function<void()>> calls_;
    QTimer timer_;
};

}  // namespace bench
