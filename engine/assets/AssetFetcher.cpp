/*
 * Turns a URL into a path for the platform's file reader and reads it in one blocking call. Fetch
 * calls Resolve, which picks a branch by scheme; PackagePath and FilePath then undo percent
 * escapes and build the path. Failures travel as text in the error field, from these helpers
 * through Location to FetchResult, where Fetch logs them. Nothing is kept between calls, but Fetch
 * needs a current engine to reach the platform.
 */
#include "engine/assets/AssetFetcher.h"

#include <chrono>
#include <optional>
#include <string_view>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"

namespace engine {
namespace {

constexpr std::string_view kFileScheme = "file://";
constexpr std::string_view kJarScheme = "jar:";
constexpr std::string_view kAssetScheme = "asset://";
constexpr std::string_view kPackageEntrySeparator = "!/";
constexpr std::string_view kPackageAssetsFolder = "assets/";
constexpr std::string_view kLocalHost = "localhost";

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// Gives -1 for a character that is no hex digit, so PercentDecode can tell a broken escape from a
// zero.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "%20" → " "; nullopt on a broken escape.
std::optional<std::string> PercentDecode(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '%') {
            out += s[i];
            continue;
        }
        // Both digits must exist: a "%2" at the end leaves i + 2 equal to the size, so both values
        // are -1 and decoding fails. For "%2F", hi is 2 and lo is 15, which gives 2 * 16 + 15 =
        // 47, a '/'.
        int hi = i + 2 < s.size() ? HexDigit(s[i + 1]) : -1, lo = i + 2 < s.size() ? HexDigit(s[i + 2]) : -1;
        if (hi < 0 || lo < 0) return std::nullopt;
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    return out;
}

AssetFetcher::Location PackagePath(std::string_view relative, std::string_view url) {
    while (StartsWith(relative, "/"))
        relative.remove_prefix(1);
    auto decoded = PercentDecode(relative);
    if (!decoded) return {"", fmt::format("bad %-escape in '{}'", url)};
    if (decoded->empty()) return {"", fmt::format("'{}' names no file", url)};
    return {Application::ResourcePath(*decoded), ""};
}

AssetFetcher::Location FilePath(std::string_view rest, std::string_view url) {
    // rest is "host/path"; only this machine's files can be read.
    auto slash = rest.find('/');
    std::string_view host = rest.substr(0, slash);
    if (slash == std::string_view::npos || (!host.empty() && host != kLocalHost))
        return {"", fmt::format("'{}' is not a file on this device", url)};
    // Decoding starts at the slash itself, so the path stays absolute: "localhost/tmp/a%20b"
    // becomes "/tmp/a b".
    auto decoded = PercentDecode(rest.substr(slash));
    if (!decoded) return {"", fmt::format("bad %-escape in '{}'", url)};
    return {*decoded, ""};
}

}  // namespace

AssetFetcher::Location AssetFetcher::Resolve(const std::string& url) {
    std::string_view u = url;
    if (StartsWith(u, kJarScheme)) {
        auto entry = u.find(kPackageEntrySeparator);
        if (entry == std::string_view::npos)
            return {"", fmt::format("'{}' names no entry of the package", url)};
        std::string_view inside = u.substr(entry + kPackageEntrySeparator.size());
        if (StartsWith(inside, kPackageAssetsFolder)) inside.remove_prefix(kPackageAssetsFolder.size());
        return PackagePath(inside, url);
    }
    if (StartsWith(u, kAssetScheme)) return PackagePath(u.substr(kAssetScheme.size()), url);
    if (StartsWith(u, kFileScheme)) return FilePath(u.substr(kFileScheme.size()), url);
    auto colon = u.find("://");
    if (colon == std::string_view::npos) return {"", fmt::format("'{}' is not a URL", url)};
    std::string_view scheme = u.substr(0, colon);
    if (scheme == "http" || scheme == "https")
        return {"", fmt::format("'{}': downloads from the network are not supported", url)};
    return {"", fmt::format("'{}': unsupported scheme '{}'", url, scheme)};
}

FetchResult AssetFetcher::Fetch(const std::string& url, double timeoutSeconds) {
    FetchResult result;
    Location where = Resolve(url);
    if (!where.error.empty()) {
        result.error = where.error;
    } else {
        auto started = std::chrono::steady_clock::now();
        auto bytes = Engine::current().platform().ReadFile(where.path);
        // The time is measured only after the read returns, so a slow read is not cut short; its
        // bytes are dropped instead. A timeout of zero or less turns the check off.
        std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
        if (!bytes)
            result.error = fmt::format("'{}': cannot read {}", url, where.path);
        else if (timeoutSeconds > 0 && took.count() > timeoutSeconds)
            result.error = fmt::format("'{}': timed out after {:.1f} s", url, timeoutSeconds);
        else
            result.bytes = std::move(*bytes);
    }
    if (!result.ok()) Log::Error("[AssetFetcher] {}", result.error);
    return result;
}

}  // namespace engine
