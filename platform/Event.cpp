#include "platform/Event.h"

#include "platform/ThreadInternal.h"

namespace platform {

void AutoResetEvent::Wait() {
    detail::SuspensionPoint();
    WaitSignalled();
    detail::SuspensionPoint();
}

}  // namespace platform
