// Events on Linux: a flag under a mutex and a condition variable.
#include <condition_variable>
#include <mutex>

#include "platform/Event.h"

namespace platform {

struct AutoResetEvent::State {
    std::mutex lock;
    std::condition_variable signalled;
    bool set = false;
};

AutoResetEvent::AutoResetEvent() : FState(std::make_unique<State>()) {}
AutoResetEvent::~AutoResetEvent() = default;

void AutoResetEvent::Signal() {
    // Notify under the lock: a woken waiter may close the event at once.
    std::lock_guard<std::mutex> g(FState->lock);
    if (FState->set) return;
    FState->set = true;
    FState->signalled.notify_one();
}

void AutoResetEvent::WaitSignalled() {
    std::unique_lock<std::mutex> g(FState->lock);
    FState->signalled.wait(g, [&] { return FState->set; });
    FState->set = false;
}

}  // namespace platform
