#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vexmoor {

// The one place the game reads shipped assets. A plain path is read as a file (through the platform, so
// package paths work); a URL-shaped path ("file://...", or the package URL on Android) goes through the
// asset download facility with a time-out, so a stalled read can never hang the frame loop.
class AssetReader {
public:
    static constexpr double kDefaultTimeoutSeconds = 10.0;

    struct FetchResult {
        std::optional<std::string> bytes;
        std::string error;  // set when bytes is empty
    };
    using Fetcher = std::function<FetchResult(const std::string& url, double timeoutSeconds)>;

    static bool IsUrl(std::string_view path) { return path.find("://") != std::string_view::npos; }

    // Nullopt (logged) when the asset cannot be read.
    static std::optional<std::string> Read(const std::string& path,
                                           double timeoutSeconds = kDefaultTimeoutSeconds);
    static std::optional<std::string> ReadFile(const std::string& path);
    static std::optional<std::string> Fetch(const std::string& url, double timeoutSeconds);

    // The download facility in use; empty restores the engine's.
    static void SetFetcher(Fetcher fetcher);
};

}  // namespace vexmoor
