// What each backend (platform/posix/, platform/win32/) supplies to the
// portable code of this layer, besides implementing the contract headers
// PeriodicTimer.h and ModulePath.h in full. Not for use outside platform/.
//
// Threading: every function here may be called from any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/Thread.h"

namespace platform::backend {

// ---- Threads (Thread.cpp) ------------------------------------------------

// The system's identifier of the calling thread, by which the functions
// below name it from any other thread; never 0.
using NativeThreadId = std::int64_t;
NativeThreadId CurrentThreadId();

// Reads the priority of a live thread into `out`; a system level between
// the named ones reads as tpNormal. Returns 0, or the system's error code.
int GetThreadPriority(NativeThreadId thread, TThreadPriority& out);

// Gives a live thread the system level of `value`. A raise the system refuses
// for lack of privilege is no error: the thread keeps its level and 0 is
// returned. Returns 0, or the system's error code for any other failure.
int SetThreadPriority(NativeThreadId thread, TThreadPriority value);

// ---- Profile files (ProfileReader.cpp) ------------------------------------

struct FileHead {
    std::string bytes;
    bool cutShort = false;  // the file goes on beyond `bytes`
};

// The first `limit` bytes of the regular file at `path`; nothing when the
// path is empty, names anything but a regular file, or cannot be read.
// Opens nothing but a regular file (a FIFO or device at the path is neither
// blocked on nor disturbed) and never creates, writes or locks it.
std::optional<FileHead> ReadFileHead(const std::string& path, std::size_t limit);

}  // namespace platform::backend
