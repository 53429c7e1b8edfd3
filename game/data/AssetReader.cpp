/*
 * Reads whole files or URLs into strings of bytes, for the running game and for tools that have no
 * engine. Read sends URLs to Fetch and other paths to ReadFile. Fetch goes through a replaceable
 * fetcher, whose default picks the engine's downloader or plain file access at each call. A failed
 * Fetch is logged, while ReadFile returns nothing silently.
 */
#include "game/data/AssetReader.h"

#include "engine/assets/AssetFetcher.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/LocalFile.h"
#include "engine/platform/Platform.h"

namespace vexmoor {

namespace {

constexpr std::string_view kFileScheme = "file://";

AssetReader::FetchResult FetchLocalUrl(const std::string& url, double /*timeoutSeconds*/) {
    // rfind from position 0 can match only at the start, so this is a prefix test.
    if (url.rfind(kFileScheme, 0) != 0) return {std::nullopt, "no download facility for " + url};
    auto text = AssetReader::ReadFile(url.substr(kFileScheme.size()));
    if (!text) return {std::nullopt, "not found"};
    return {std::move(text), {}};
}

// The engine's download facility; without a running engine (tools) only file:// URLs are served.
AssetReader::FetchResult EngineFetch(const std::string& url, double timeoutSeconds) {
    if (!engine::Engine::hasCurrent()) return FetchLocalUrl(url, timeoutSeconds);
    engine::FetchResult fetched = engine::AssetFetcher::Fetch(url, timeoutSeconds);
    if (!fetched.ok()) return {std::nullopt, fetched.error};
    return {fetched.text(), {}};
}

// The function-local static is built on first use, so a fetcher can be read or set even during
// static initialization.
AssetReader::Fetcher& CurrentFetcher() {
    static AssetReader::Fetcher fetcher = EngineFetch;
    return fetcher;
}

}  // namespace

std::optional<std::string> AssetReader::ReadFile(const std::string& path) {
    if (engine::Engine::hasCurrent()) {
        auto bytes = engine::Engine::current().platform().ReadFile(path);
        if (!bytes) return std::nullopt;
        return std::string(bytes->begin(), bytes->end());
    }
    // Tools without an engine read straight from disk.
    auto bytes = engine::ReadLocalFile(path);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

std::optional<std::string> AssetReader::Fetch(const std::string& url, double timeoutSeconds) {
    FetchResult result = CurrentFetcher()(url, timeoutSeconds);
    // Tests for presence, not length: an empty file is a successful read.
    if (!result.bytes) engine::Log::Error("[AssetReader] {} could not be read: {}", url, result.error);
    return std::move(result.bytes);
}

std::optional<std::string> AssetReader::Read(const std::string& path, double timeoutSeconds) {
    if (IsUrl(path)) return Fetch(path, timeoutSeconds);
    return ReadFile(path);
}

void AssetReader::SetFetcher(Fetcher fetcher) {
    // An empty function restores the default, so CurrentFetcher never holds one that would throw
    // when called.
    CurrentFetcher() = fetcher ? std::move(fetcher) : EngineFetch;
}

}  // namespace vexmoor
