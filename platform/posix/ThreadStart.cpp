// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

// Threads on Linux are POSIX threads; pthread_create's refusal is an errno value.
#include <pthread.h>

#include <cerrno>
#include <new>
#include <type_traits>

#include "platform/Backend.h"

namespace platform::backend {
namespace {

static_assert(std::is_integral_v<pthread_t> && sizeof(pthread_t) <= sizeof(NativeThreadHandle),
              "a pthread_t must fit the handle");

struct Start {
    ThreadEntry entry;
    void* arg;
};

void* RunStart(void* start) {
    const Start what = *static_cast<Start*>(start);
    delete static_cast<Start*>(start);
    what.entry(what.arg);
    return nullptr;
}

}  // namespace

int StartThread(ThreadEntry entry, void* arg, NativeThreadHandle& thread) {
    auto* start = new (std::nothrow) Start{entry, arg};
    if (!start) return ENOMEM;
    pthread_t id{};
    if (const int error = ::pthread_create(&id, nullptr, &RunStart, start)) {
        delete start;
        return error;
    }
    thread = static_cast<NativeThreadHandle>(id);
    return 0;
}

void JoinThread(NativeThreadHandle thread) { ::pthread_join(static_cast<pthread_t>(thread), nullptr); }

}  // namespace platform::backend
