/*
 * Reads whole regular files up to a size limit and explains why other paths are refused.
 * CheckLocalFile examines the path without opening it; ReadLocalFile starts with that check, then
 * tests the opened descriptor again because the path may name something else by then. A missing
 * file is reported as absent, not as a problem.
 */
#include "engine/platform/LocalFile.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {

std::string Describe(mode_t mode) {
    if (S_ISDIR(mode)) return "is a directory, not a file";
    if (S_ISFIFO(mode)) return "is a pipe, not a file";
    if (S_ISSOCK(mode)) return "is a socket, not a file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a file";
    return "is not a regular file";
}

}  // namespace

LocalFileCheck CheckLocalFile(const std::string& path) {
    struct stat info {};
    // stat follows symbolic links, so a link to a regular file passes as one.
    if (::stat(path.c_str(), &info) != 0) {
        // ENOTDIR means a folder in the path is really something else, so no such file can exist.
        if (errno == ENOENT || errno == ENOTDIR) return {};
        return {true, std::string("cannot be examined: ") + std::strerror(errno), 0};
    }
    if (!S_ISREG(info.st_mode)) return {true, Describe(info.st_mode), 0};
    const auto size = static_cast<std::uint64_t>(info.st_size);
    if (size > kMaxWholeFileBytes)
        return {true,
                "holds " + std::to_string(size) + " bytes, more than the " +
                    std::to_string(kMaxWholeFileBytes) + " a file may have",
                size};
    return {true, {}, size};
}

// Returns nothing on any failure, never a partial file; an empty file gives an empty vector.
std::optional<std::vector<std::uint8_t>> ReadLocalFile(const std::string& path) {
    const LocalFileCheck check = CheckLocalFile(path);
    if (!check.exists || !check.problem.empty()) return std::nullopt;
    // Non-blocking open: the path may have become a pipe since it was looked at.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    struct stat info {};
    std::optional<std::vector<std::uint8_t>> bytes;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        bytes.emplace();
        // The checked size is only a hint for the allocation, since the file can grow or shrink
        // before it is read.
        bytes->reserve(static_cast<std::size_t>(check.size));
        std::uint8_t chunk[16384];
        for (;;) {
            const ssize_t n = ::read(fd, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR) continue;
            // Testing for a negative count first keeps it out of the unsigned cast. The limit is
            // applied again to the bytes really read, and a file of exactly that size still
            // passes.
            if (n < 0 || bytes->size() + static_cast<std::size_t>(n) > kMaxWholeFileBytes) {
                bytes.reset();
                break;
            }
            if (n == 0) break;
            bytes->insert(bytes->end(), chunk, chunk + n);
        }
    }
    ::close(fd);
    return bytes;
}

}  // namespace engine
