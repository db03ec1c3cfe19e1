// Events on Windows: an unnamed auto-reset kernel event, created
// non-signalled (CreateEventW), signalled with SetEvent and waited on with
// WaitForSingleObject without a time-out.
#include <windows.h>

#include <system_error>

#include "platform/Event.h"

namespace platform {

struct AutoResetEvent::State {
    HANDLE event;
};

AutoResetEvent::AutoResetEvent() : FState(std::make_unique<State>()) {
    FState->event = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (!FState->event) throw std::system_error(static_cast<int>(::GetLastError()), std::system_category(), "CreateEventW");
}

AutoResetEvent::~AutoResetEvent() { ::CloseHandle(FState->event); }

void AutoResetEvent::Signal() { ::SetEvent(FState->event); }

void AutoResetEvent::WaitSignalled() { ::WaitForSingleObject(FState->event, INFINITE); }

}  // namespace platform
