// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

/* A preload library that has the system refuse one thread, as it refuses
 * threads to a user at the end of his allowance: pthread_create returns
 * EAGAIN and starts nothing.
 *
 *   REFUSE_THREAD=N     refuse the Nth thread the process starts (1, 2, ...);
 *                       0 or unset refuses none
 *   REFUSE_THREAD_LOG=1 write a line for each start to stderr:
 *                       "refuse_thread: N <library of the start routine>[ refused]"
 *
 * Loaded with LD_PRELOAD. Under AddressSanitizer the library comes before the
 * sanitizer's runtime; ASAN_OPTIONS=verify_asan_link_order=0 allows that, and
 * the call it passes on reaches the sanitizer's own pthread_create. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <pthread.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>

typedef int (*create_fn)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);

static atomic_long starts;

int pthread_create(pthread_t* thread, const pthread_attr_t* attr, void* (*start)(void*), void* arg) {
    static create_fn next;
    if (!next) next = (create_fn)dlsym(RTLD_NEXT, "pthread_create");
    const long n = atomic_fetch_add(&starts, 1) + 1;
    const char* which = getenv("REFUSE_THREAD");
    const int refuse = which && atol(which) == n;
    const char* log = getenv("REFUSE_THREAD_LOG");
    if (log && *log == '1') {
        Dl_info info;
        const char* module = dladdr((void*)start, &info) && info.dli_fname ? info.dli_fname : "?";
        fprintf(stderr, "refuse_thread: %ld %s%s\n", n, module, refuse ? " refused" : "");
    }
    if (refuse) return EAGAIN;
    if (!next) return ENOSYS;
    return next(thread, attr, start, arg);
}
