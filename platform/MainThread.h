// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

// The main thread's hand-off queue: other threads queue a call for the main
// thread and block until it has run (TThread::Synchronize).
//
// Threading: the main thread is the thread that called BindMainThread(), or,
// if nobody did, the thread that first touched this module. Queue/wake calls
// are safe from any thread; RunPendingHandOffs and WaitForHandOffs belong to
// the main thread alone.
//
// A GUI toolkit's event loop integrates by installing a wake handler (called
// on the queuing thread right after a call is queued; it must only post a
// message, never run the call) and by calling RunPendingHandOffs() when the
// message arrives and when the loop goes idle.
//
// Usage, in a toolkit's start-up on the main thread:
//
//   platform::BindMainThread();
//   platform::SetMainThreadWakeHandler([window] {
//       PostToEventLoop(window);  // any thread: post, never run the call
//   });
//   // when the posted message reaches the window, on the main thread:
//   platform::RunPendingHandOffs();
//   ...
//   platform::SetMainThreadWakeHandler({});  // once no thread queues any more
//
// Without a toolkit (tests, benchmarks):
//
//   while (!done) platform::WaitForHandOffs(std::chrono::milliseconds(100));
#pragma once

#include <chrono>
#include <functional>

namespace platform {

void BindMainThread();
bool IsMainThread();

// Installs the wake handler; an empty function removes it. A handler may
// throw (no memory to post its message): the call it was waking the main
// thread for is then withdrawn, unless the main thread has already taken it,
// and the queuing thread gets the exception (TThread::Synchronize).
void SetMainThreadWakeHandler(std::function<void()> wake);

// Main thread: runs every call queued so far. Returns true if any ran.
bool RunPendingHandOffs();

// Main thread, for loops without a toolkit (tests, benchmarks): blocks until
// a hand-off is queued or the timeout passes, then runs what is pending.
// Returns true if any call ran.
bool WaitForHandOffs(std::chrono::milliseconds timeout);

}  // namespace platform
