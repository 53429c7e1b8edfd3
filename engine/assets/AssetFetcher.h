#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// What a fetch brought back: the bytes, or why there are none.
struct FetchResult {
    std::vector<std::uint8_t> bytes;
    std::string error;  // empty on success

    bool ok() const { return error.empty(); }
    std::string text() const { return {bytes.begin(), bytes.end()}; }
};

// Fetches assets named by URL, the way shipped files are reached on a phone, where the shipped-assets
// folder is a location inside the app package rather than a folder. Served: "file:///abs/path" (also
// "file://localhost/..."), package paths "jar:file:///…/base.apk!/assets/<relative>" and
// "asset:///<relative>" (both read as resources/<relative>). There is no network: http and every other
// scheme fail. Reads are local and synchronous; the timeout bounds how long a caller is kept waiting, and a
// read that overran it is reported as failed. Failures are logged.
class AssetFetcher {
public:
    static constexpr double kDefaultTimeoutSeconds = 30.0;

    // Where the URL's bytes are for the platform's file reader, or why it cannot be served.
    struct Location {
        std::string path;
        std::string error;  // empty when `path` is usable
    };
    static Location Resolve(const std::string& url);

    static FetchResult Fetch(const std::string& url, double timeoutSeconds = kDefaultTimeoutSeconds);
};

}  // namespace engine
