/*
 * Covers the turning of asset URLs into file paths and the reading of what lies behind them. A
 * table of URLs goes through AssetFetcher::Resolve, which must give either a path or an error and
 * leave the other empty. The second fixture calls Fetch and collects error log lines through its
 * own sink, so a failure is checked both in the result and in the log.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/assets/AssetFetcher.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "support/TestEngine.h"

using namespace engine;
using vexmoor::test::TestEngine;

namespace {

struct ResolveCase {
    const char* name;
    std::string url;
    std::string path;  // expected, relative to resources/ when `inPackage`
    bool inPackage;
    std::string error;  // a piece of the expected error; empty when it resolves
};

// Holds a TestEngine for the length of a case, so Resolve and Application::ResourcePath are both
// called while an engine exists.
class AssetUrls : public ::testing::TestWithParam<ResolveCase> {
protected:
    TestEngine t;
};

TEST_P(AssetUrls, ResolveToAFileOrARefusal) {
    const auto& c = GetParam();
    auto where = AssetFetcher::Resolve(c.url);
    // A non-empty error marks a refusal. Its message is matched by a piece only, so the wording
    // around it may change without breaking the case.
    if (!c.error.empty()) {
        EXPECT_EQ(where.path, "");
        EXPECT_NE(where.error.find(c.error), std::string::npos) << where.error;
        return;
    }
    EXPECT_EQ(where.error, "");
    // For a package URL the part after "!/assets/" is looked up under the resources folder:
    // ".../base.apk!/assets/jsons/analytics.json" must equal ResourcePath("jsons/analytics.json").
    // A file URL keeps its absolute path.
    EXPECT_EQ(where.path, c.inPackage ? Application::ResourcePath(c.path) : c.path);
}

INSTANTIATE_TEST_SUITE_P(
    Urls, AssetUrls,
    ::testing::Values(
        ResolveCase{"FileUrl", "file:///tmp/levels/Tank%20Levels.json", "/tmp/levels/Tank Levels.json", false,
                    ""},
        ResolveCase{"FileOnLocalhost", "file://localhost/tmp/a.json", "/tmp/a.json", false, ""},
        ResolveCase{"FileOnAnotherHost", "file://server/tmp/a.json", "", false, "not a file on this device"},
        ResolveCase{"PackageEntry", "jar:file:///data/app/base.apk!/assets/jsons/analytics.json",
                    "jsons/analytics.json", true, ""},
        ResolveCase{"PackageWithoutEntry", "jar:file:///data/app/base.apk", "", false, "names no entry"},
        ResolveCase{"AssetScheme", "asset:///TankLevels.json", "TankLevels.json", true, ""},
        ResolveCase{"AssetWithoutFile", "asset:///", "", false, "names no file"},
        ResolveCase{"BrokenEscape", "file:///tmp/a%2", "", false, "bad %-escape"},
        ResolveCase{"Http", "http://example.com/TankLevels.json", "", false, "network"},
        ResolveCase{"Https", "https://example.com/TankLevels.json", "", false, "network"},
        ResolveCase{"OtherScheme", "ftp://example.com/a", "", false, "unsupported scheme 'ftp'"},
        ResolveCase{"PlainPath", "jsons/analytics.json", "", false, "not a URL"}),
    [](const auto& info) { return std::string(info.param.name); });

class AssetFetcherTest : public ::testing::Test {
protected:
    // The members are built before this body runs, so errors logged while the engine is
    // constructed are not collected.
    AssetFetcherTest() {
        previous_ = Log::SetSink([this](LogLevel level, std::string_view line) {
            if (level == LogLevel::Error) errors.emplace_back(line);
        });
    }
    // Runs before the members are destroyed, so the sink that writes to errors is gone before the
    // vector is.
    ~AssetFetcherTest() override { Log::SetSink(std::move(previous_)); }

    TestEngine t;
    std::vector<std::string> errors;
    Log::Sink previous_;
};

TEST_F(AssetFetcherTest, ServesLocalFilesAndShippedAssets) {
    auto file = t.dataDir() / "Tank Levels.json";
    // The temporary stream closes at the end of the statement, so the text is on disk before Fetch
    // reads it. Its leading spaces and final newline show that nothing is trimmed.
    std::ofstream(file) << "  {\"TankLevels\": []}\n";
    auto local = AssetFetcher::Fetch("file://" + t.dataDir().string() + "/Tank%20Levels.json", 5);
    ASSERT_TRUE(local.ok()) << local.error;
    EXPECT_EQ(local.text(), "  {\"TankLevels\": []}\n");

    // The font ships in resources/, so a package path reaches it as it would inside the app.
    auto shipped = AssetFetcher::Fetch("jar:file:///data/app/base.apk!/assets/fonts/DejaVuSans.ttf");
    ASSERT_TRUE(shipped.ok()) << shipped.error;
    EXPECT_EQ(shipped.bytes.size(),
              std::filesystem::file_size(Application::ResourcePath("fonts/DejaVuSans.ttf")));
    EXPECT_TRUE(errors.empty());
}

TEST_F(AssetFetcherTest, FailuresComeBackAsErrorsAndAreLogged) {
    for (const std::string url : {"https://example.com/TankLevels.json", "asset:///no/such/file.json"}) {
        auto result = AssetFetcher::Fetch(url, 5);
        EXPECT_FALSE(result.ok()) << url;
        EXPECT_TRUE(result.bytes.empty());
        ASSERT_FALSE(errors.empty());
        EXPECT_NE(errors.back().find(url), std::string::npos) << errors.back();
    }
    // Two failed fetches give exactly two lines: one error each, with no second report from a
    // lower layer.
    EXPECT_EQ(errors.size(), 2u);
}

}  // namespace
