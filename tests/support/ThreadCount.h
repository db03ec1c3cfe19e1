// Counting this process's threads, the system's way (tests/support/posix/,
// tests/support/win32/).
//
// Threading: callable from any thread.
#pragma once

#include <string>

namespace testsupport {

// The number of threads of this process now; 0 or less when the system
// cannot tell.
int ThreadCount();

// The threads of this process, for failure messages.
std::string ThreadNames();

}  // namespace testsupport
