/*
 * Replaces a file in a strict order: fill the temporary file, flush, close, rename, then sync the
 * folder. A failure before the rename returns with the target untouched and can leave the
 * temporary file behind, which the next Write truncates or RemoveLeftover deletes. One static
 * hook, shared by all writes, can stop the sequence just before the rename.
 */
#include "engine/platform/AtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <unistd.h>

namespace engine {

namespace {

AtomicFile::AfterTempWritten& Hook() {
    static AtomicFile::AfterTempWritten hook;
    return hook;
}

// Reads errno, so call it directly after the failing step; Write builds its result before the
// Descriptor's destructor can close anything.
std::string Reason(const char* step, const std::string& path) {
    return std::string(step) + " " + path + ": " + std::strerror(errno);
}

// Closes the descriptor on every path out.
struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
    // Forgets the descriptor even when close fails, so the destructor cannot close a number that
    // may since have been reused.
    bool Close() {
        int result = ::close(fd);
        fd = -1;
        return result == 0;
    }
};

// A write may take only part of the text: if 4 of 10 bytes go out, the next round sends the other
// 6. Empty text succeeds at once.
bool WriteAll(int fd, std::string_view text) {
    while (!text.empty()) {
        ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

}  // namespace

AtomicFile::Result AtomicFile::Write(const std::string& path, std::string_view text) {
    const std::string temp = TempPathFor(path);
    {
        // A newly created file is accessible to its owner only, and the rename carries that mode
        // over to the target.
        Descriptor file{::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600)};
        if (file.fd < 0) return {false, Reason("cannot create", temp)};
        if (!WriteAll(file.fd, text)) return {false, Reason("cannot write", temp)};
        if (::fsync(file.fd) != 0) return {false, Reason("cannot flush", temp)};
        if (!file.Close()) return {false, Reason("cannot close", temp)};
    }
    if (Hook() && !Hook()(path)) return {false, "stopped before replacing " + path};
    if (std::rename(temp.c_str(), path.c_str()) != 0) return {false, Reason("cannot replace", path)};

    // Without this the rename may still be lost on power failure, leaving the old file.
    const std::string folder = std::filesystem::path(path).parent_path().string();
    // A bare file name has no parent, hence ".". The new content is already in place, so a failure
    // here is not reported.
    Descriptor dir{::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (dir.fd >= 0) ::fsync(dir.fd);
    return {true, {}};
}

// Looks at the name itself without following links, so a symbolic link stays where it is.
bool AtomicFile::RemoveLeftover(const std::string& path) {
    const std::string temp = TempPathFor(path);
    std::error_code ec;
    // Only a file: whatever else carries the name is not ours to delete.
    if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(temp, ec))) return false;
    return std::filesystem::remove(temp, ec);
}

void AtomicFile::SetAfterTempWrittenHook(AfterTempWritten hook) { Hook() = std::move(hook); }

}  // namespace engine
