// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

// Threads of this process from /proc/self/task.
#include <dirent.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <thread>

#include "tests/support/ThreadCount.h"

namespace testsupport {
namespace {

// Calls onThread(task name) for each thread of this process.
template <typename F>
void ForEachTask(F&& onThread) {
    if (DIR* dir = ::opendir("/proc/self/task")) {
        while (const dirent* entry = ::readdir(dir))
            if (entry->d_name[0] != '.') onThread(std::string(entry->d_name));
        ::closedir(dir);
    }
}

}  // namespace

int ThreadCount() {
    int count = 0;
    ForEachTask([&](const std::string&) { ++count; });
    return count;
}

std::string ThreadNames() {
    std::string names;
    ForEachTask([&](const std::string& task) {
        std::ifstream comm("/proc/self/task/" + task + "/comm");
        std::string name;
        std::getline(comm, name);
        names += (names.empty() ? "" : ", ") + task + ":" + name;
    });
    return names;
}

bool MayRaiseThreadPriority() {
    // To nice -5, tpHigher's level: root with CAP_SYS_NICE, or a nice limit
    // that allows it.
    bool allowed = false;
    std::thread([&] {
        const auto self = static_cast<id_t>(::syscall(SYS_gettid));
        allowed = ::setpriority(PRIO_PROCESS, self, -5) == 0;
    }).join();
    return allowed;
}

}  // namespace testsupport
