// The running executable's own file name.
//
// The Linux build answers from /proc/self/exe; the Windows build from
// GetModuleFileNameW, converted to UTF-8, whole however long it is (a fixed
// buffer of MAX_PATH + 1 characters would cut a longer path short).
//
// Threading: callable from any thread.
#pragma once

#include <string>

namespace platform {

// The full path of the running executable, or empty when it cannot be found.
std::string ModuleFileName();

}  // namespace platform
