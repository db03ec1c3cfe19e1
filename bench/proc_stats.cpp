// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

#include "bench/proc_stats.h"

#include <dirent.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>

namespace bench {
namespace {

std::string TaskPath(pid_t tid, const char* leaf) { return "/proc/self/task/" + std::to_string(tid) + "/" + leaf; }

std::int64_t StatusField(const std::string& text, const std::string& key) {
    const auto at = text.find(key + ":");
    if (at == std::string::npos) return 0;
    return std::strtoll(text.c_str() + at + key.size() + 1, nullptr, 10);
}

// Field 19 of stat is nice; the name in field 2 may hold spaces, so count
// from the closing parenthesis.
int NiceFromStat(const std::string& stat) {
    const auto close = stat.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream rest(stat.substr(close + 2));
    std::string field;
    for (int i = 3; i <= 19 && rest >> field; ++i) {
        if (i == 19) return static_cast<int>(std::strtol(field.c_str(), nullptr, 10));
    }
    return 0;
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool ReadThread(pid_t tid, ThreadSample& out) {
    const std::string status = ReadAll(TaskPath(tid, "status"));
    if (status.empty()) return false;  // the thread has ended meanwhile
    out.tid = tid;
    std::istringstream(ReadAll(TaskPath(tid, "comm"))) >> out.name;
    std::istringstream(ReadAll(TaskPath(tid, "schedstat"))) >> out.runNs;
    out.voluntary = StatusField(status, "voluntary_ctxt_switches");
    out.involuntary = StatusField(status, "nonvoluntary_ctxt_switches");
    out.nice = NiceFromStat(ReadAll(TaskPath(tid, "stat")));
    return true;
}

}  // namespace

std::vector<ThreadSample> SampleThreads() {
    std::vector<ThreadSample> out;
    DIR* dir = opendir("/proc/self/task");
    if (dir == nullptr) return out;
    while (const dirent* entry = readdir(dir)) {
        const pid_t tid = static_cast<pid_t>(std::atoi(entry->d_name));
        ThreadSample sample;
        if (tid > 0 && ReadThread(tid, sample)) out.push_back(sample);
    }
    closedir(dir);
    return out;
}

std::int64_t ProcessCpuNs() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1'000'000'000LL + ts.tv_nsec;
}

pid_t CurrentTid() { return static_cast<pid_t>(syscall(SYS_gettid)); }

bool CountsWakeups() { return true; }

}  // namespace bench
