// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

// Seams between the platform layer's own modules; not for use outside platform/.
//
// Threading: SuspensionPoint runs on the calling thread; WaitOnMainThreadUntil
// belongs to the main thread; HandOffAndWait belongs to any other thread;
// NotifyMainThread is safe from any thread.
#pragma once

#include <functional>

namespace platform::detail {

// Called by every blocking wait and every timer arm of this layer. If the
// calling thread is a TThread whose suspend count is above zero, blocks until
// it is back to zero; otherwise returns at once.
void SuspensionPoint();

// Main thread: runs pending hand-offs until done() is true. done() is
// evaluated under the hand-off queue's lock, so whoever makes it true must
// call NotifyMainThread() afterwards.
void WaitOnMainThreadUntil(const std::function<bool()>& done);

// From a thread other than the main one: queues a call for the main thread
// and blocks until the main thread has run it; rethrows what it threw. When
// the call cannot be queued, or the wake handler throws before the main
// thread has taken the call, the call is withdrawn and never runs, and the
// failure (std::bad_alloc, say) is thrown here.
void HandOffAndWait(const std::function<void()>& method);

// Wakes WaitForHandOffs / WaitOnMainThreadUntil so they re-check their state.
void NotifyMainThread();

}  // namespace platform::detail
