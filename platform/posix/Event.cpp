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

bool AutoResetEvent::WaitSignalled(std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> g(FState->lock);
    const auto set = [&] { return FState->set; };
    if (timeout == kForever) {
        FState->signalled.wait(g, set);
    } else if (!FState->signalled.wait_for(g, timeout, set)) {
        return false;
    }
    FState->set = false;
    return true;
}

}  // namespace platform
