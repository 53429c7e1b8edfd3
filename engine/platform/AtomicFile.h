#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace engine {

// Replacing a file so that a crash or power loss at any moment leaves either the old content or the new
// one: the text goes to "<path>.tmp" in the same folder, is flushed to the disk, renamed over the file,
// and the folder is synced so the rename itself is durable.
class AtomicFile {
public:
    struct Result {
        bool ok = false;
        std::string error;  // what failed, with the system's reason
    };

    static Result Write(const std::string& path, std::string_view text);
    static std::string TempPathFor(const std::string& path) { return path + ".tmp"; }
    // Removes the temporary file a write of `path` left when the process died before its rename; true
    // when there was one. Called at start-up, before anything writes `path` again.
    static bool RemoveLeftover(const std::string& path);

    // Called once the temporary file is complete, before the rename. Returning false stops the write
    // there, as if the process had died (tests use it to check what a crash leaves behind).
    using AfterTempWritten = std::function<bool(const std::string& path)>;
    static void SetAfterTempWrittenHook(AfterTempWritten hook);
};

}  // namespace engine
