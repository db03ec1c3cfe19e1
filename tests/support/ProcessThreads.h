// This process's threads as Linux sees them: how many there are (from
// /proc/self/task), their ids and names for messages, and whether the
// kernel lets this process raise a thread's priority. Used by tests and the
// soak run.
//
// Threading: any thread; each call asks the kernel afresh.
#pragma once

#include <dirent.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <thread>

namespace testsupport {

inline int ThreadCount() {
    int count = 0;
    if (DIR* dir = ::opendir("/proc/self/task")) {
        while (const dirent* entry = ::readdir(dir))
            if (entry->d_name[0] != '.') ++count;
        ::closedir(dir);
    }
    return count;
}

// "tid:name, ..." for every thread.
inline std::string ThreadNames() {
    std::string names;
    if (DIR* dir = ::opendir("/proc/self/task")) {
        while (const dirent* entry = ::readdir(dir)) {
            if (entry->d_name[0] == '.') continue;
            std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
            std::string name;
            std::getline(comm, name);
            names += (names.empty() ? "" : ", ") + std::string(entry->d_name) + ":" + name;
        }
        ::closedir(dir);
    }
    return names;
}

// Whether the kernel lets this process raise a thread above normal priority
// (to nice -5, tpHigher's level): root with CAP_SYS_NICE, or a nice limit
// that allows it. Asked of a thread of its own, which then ends, so no
// thread of the caller changes.
inline bool MayRaiseThreadPriority() {
    bool allowed = false;
    std::thread([&] {
        const auto self = static_cast<id_t>(::syscall(SYS_gettid));
        allowed = ::setpriority(PRIO_PROCESS, self, -5) == 0;
    }).join();
    return allowed;
}

}  // namespace testsupport
