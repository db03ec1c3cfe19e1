// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

#include "platform/Thread.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "platform/Backend.h"
#include "platform/MainThread.h"
#include "platform/ThreadInternal.h"

namespace platform {
namespace {

constexpr int kMaxSuspendCount = 127;

EThread ThreadError(int code) {
    return EThread("Thread Error: " + backend::ErrorText(code) + " (" + std::to_string(code) + ")");
}

// A thread the system would not start, with the system's text for its code.
EThread ThreadCreationError(int code) { return EThread("Thread creation error: " + backend::ErrorText(code)); }

// Everything a thread shares with the code that controls it.
struct ThreadState {
    explicit ThreadState(bool suspended) : suspendCount(suspended ? 1 : 0), isSuspended(suspended) {}

    void BlockWhileSuspended();

    mutable std::mutex lock;
    std::condition_variable changed;
    int suspendCount;                 // guarded by lock
    backend::NativeThreadId tid = 0;  // guarded by lock
    bool gone = false;                // guarded by lock: tid may no longer name this thread
    int returnValue = 0;
    std::atomic<bool> isSuspended;
    std::atomic<bool> terminated{false};
    std::atomic<bool> finished{false};
};

thread_local ThreadState* tlsCurrent = nullptr;

void ThreadState::BlockWhileSuspended() {
    std::unique_lock<std::mutex> g(lock);
    changed.wait(g, [&] { return suspendCount == 0; });
}

}  // namespace

struct TThread::Impl : ThreadState {
    Impl(TThread* owner, bool suspended) : ThreadState(suspended), self(owner) {}
    void Run();
    static void Start(void* impl) { static_cast<Impl*>(impl)->Run(); }

    TThread* self;
    backend::NativeThreadHandle thread = 0;
    bool joinable = false;  // owner's thread only
};

void TThread::Impl::Run() {
    tlsCurrent = this;
    {
        std::lock_guard<std::mutex> g(lock);
        tid = backend::CurrentThreadId();
    }
    changed.notify_all();
    BlockWhileSuspended();
    if (!terminated.load()) {
        try {
            self->Execute();
        } catch (...) {
            // Ends the thread quietly; nobody is there to receive it.
        }
    }
    {
        std::lock_guard<std::mutex> g(lock);
        gone = true;
        finished.store(true);
    }
    changed.notify_all();
    detail::NotifyMainThread();
}

namespace detail {
void SuspensionPoint() {
    if (tlsCurrent) tlsCurrent->BlockWhileSuspended();
}
}  // namespace detail

TThread::TThread(bool CreateSuspended) : FImpl(new Impl(this, CreateSuspended)) {
    IsMainThread();  // binds the main thread if nobody has yet
    if (const int error = backend::StartThread(&Impl::Start, FImpl, FImpl->thread)) {
        delete FImpl;
        throw ThreadCreationError(error);
    }
    FImpl->joinable = true;
    std::unique_lock<std::mutex> g(FImpl->lock);
    FImpl->changed.wait(g, [&] { return FImpl->tid != 0; });
}

TThread::~TThread() {
    if (!FImpl->finished.load()) {
        Terminate();
        {
            std::lock_guard<std::mutex> g(FImpl->lock);
            FImpl->suspendCount = 0;
            FImpl->isSuspended.store(false);
        }
        FImpl->changed.notify_all();
    }
    WaitFor();
    delete FImpl;
}

void TThread::Suspend() {
    const bool old = FImpl->isSuspended.exchange(true);
    std::lock_guard<std::mutex> g(FImpl->lock);
    if (FImpl->suspendCount >= kMaxSuspendCount) {
        FImpl->isSuspended.store(old);
        throw ThreadError(backend::kErrorSuspendCountExceeded);
    }
    ++FImpl->suspendCount;
}

void TThread::Resume() {
    {
        std::lock_guard<std::mutex> g(FImpl->lock);
        if (FImpl->suspendCount == 0) return;
        if (--FImpl->suspendCount != 0) return;
        FImpl->isSuspended.store(false);
    }
    FImpl->changed.notify_all();
}

void TThread::Terminate() { FImpl->terminated.store(true); }

int TThread::WaitFor() {
    if (tlsCurrent == FImpl) throw ThreadError(backend::kErrorWaitForItself);
    if (IsMainThread()) {
        detail::WaitOnMainThreadUntil([this] { return FImpl->finished.load(); });
    } else {
        std::unique_lock<std::mutex> g(FImpl->lock);
        FImpl->changed.wait(g, [&] { return FImpl->finished.load(); });
    }
    if (FImpl->joinable) {
        backend::JoinThread(FImpl->thread);
        FImpl->joinable = false;
    }
    return FImpl->returnValue;
}

bool TThread::Suspended() const { return FImpl->isSuspended.load(); }
bool TThread::Terminated() const { return FImpl->terminated.load(); }
bool TThread::Finished() const { return FImpl->finished.load(); }

TThreadPriority TThread::Priority() const {
    std::lock_guard<std::mutex> g(FImpl->lock);
    if (FImpl->gone) throw ThreadError(backend::kErrorThreadGone);
    TThreadPriority value = TThreadPriority::tpNormal;
    if (const int error = backend::GetThreadPriority(FImpl->tid, value)) throw ThreadError(error);
    return value;
}

void TThread::SetPriority(TThreadPriority value) {
    std::lock_guard<std::mutex> g(FImpl->lock);
    if (FImpl->gone) throw ThreadError(backend::kErrorThreadGone);
    if (const int error = backend::SetThreadPriority(FImpl->tid, value)) throw ThreadError(error);
}

void TThread::Synchronize(const std::function<void()>& method) {
    if (IsMainThread())
        method();
    else
        detail::HandOffAndWait(method);
}

void TThread::SetReturnValue(int value) { FImpl->returnValue = value; }

}  // namespace platform
