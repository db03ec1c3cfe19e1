// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

// Counting this process's threads, and what the system allows them, the system's way (tests/support/posix/,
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

// Whether the system lets this process raise a thread above normal priority
// (tpHigher's level). Asked of a throwaway thread straight from the system,
// not through our own priority code, so a test can hold that code to it.
bool MayRaiseThreadPriority();

}  // namespace testsupport
