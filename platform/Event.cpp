#include "platform/Event.h"

#include "platform/ThreadInternal.h"

namespace platform {

void AutoResetEvent::Signal() {
    // Notify under the lock: a woken waiter may close the event at once.
    std::lock_guard<std::mutex> g(FLock);
    if (FState) return;
    FState = true;
    FSignalled.notify_one();
}

void AutoResetEvent::Wait() {
    detail::SuspensionPoint();
    {
        std::unique_lock<std::mutex> g(FLock);
        FSignalled.wait(g, [&] { return FState; });
        FState = false;
    }
    detail::SuspensionPoint();
}

bool AutoResetEvent::WaitFor(std::chrono::milliseconds timeout) {
    detail::SuspensionPoint();
    bool signalled;
    {
        std::unique_lock<std::mutex> g(FLock);
        signalled = FSignalled.wait_for(g, timeout, [&] { return FState; });
        FState = false;
    }
    detail::SuspensionPoint();
    return signalled;
}

}  // namespace platform
