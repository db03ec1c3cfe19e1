// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

// Profile files on Linux: read by our own reader, without blocking.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <optional>
#include <string>

#include "platform/ProfileReader.h"

namespace platform {
namespace {

struct FileHead {
    std::string bytes;
    bool cutShort = false;  // the file goes on beyond `bytes`
};

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : FFd(fd) {}
    ~FileDescriptor() {
        if (FFd >= 0) ::close(FFd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return FFd; }

private:
    int FFd;
};

// Reads until end of file or one byte past `limit`; false on a read error.
bool ReadUpTo(int fd, std::size_t limit, std::size_t sizeHint, std::string& out) {
    out.resize(std::min(limit + 1, std::max<std::size_t>(sizeHint + 1, 4096)));
    std::size_t used = 0;
    for (;;) {
        if (used == out.size()) {
            if (used > limit) break;
            out.resize(std::min(limit + 1, out.size() * 2));
        }
        const ssize_t n = ::read(fd, out.data() + used, out.size() - used);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;
        used += static_cast<std::size_t>(n);
    }
    out.resize(used);
    return true;
}

// The first `limit` bytes of the regular file at `path`; nothing when the
// path is empty, names anything but a regular file, or cannot be read.
// Hazard: opening a device can have side effects and opening a FIFO can
// block, so the path is checked before opening; O_NONBLOCK and the second
// check on the open file cover a swap between the two.
std::optional<FileHead> ReadFileHead(const std::string& path, std::size_t limit) {
    struct stat st {};
    if (path.empty() || path.find('\0') != std::string::npos) return std::nullopt;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.Get() < 0 || ::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    FileHead head;
    const off_t size = std::clamp<off_t>(st.st_size, 0, static_cast<off_t>(limit));
    if (!ReadUpTo(fd.Get(), limit, static_cast<std::size_t>(size), head.bytes)) return std::nullopt;
    if (head.bytes.size() > limit) {
        head.bytes.resize(limit);
        head.cutShort = true;
    }
    return head;
}

}  // namespace

std::string ReadProfileString(const std::string& path, std::string_view section, std::string_view key,
                              std::string_view fallback) {
    const std::optional<FileHead> head = ReadFileHead(path, kProfileReadLimitBytes);
    if (!head) return std::string(fallback);
    return FindProfileValue(head->bytes, section, key, head->cutShort).value_or(std::string(fallback));
}

// Linux keeps no cached view of profile files.
void FlushProfileCache(const std::string&) {}

}  // namespace platform
