// The running executable's own file name.
//
// This is the seam for the platform's module-file-name service: the Linux
// build answers from /proc/self/exe; a Windows build would supply its own
// definition from the module file name, converted to UTF-8.
//
// Threading: callable from any thread.
#pragma once

#include <string>

namespace platform {

// The full path of the running executable, or empty when it cannot be found.
std::string ModuleFileName();

}  // namespace platform
