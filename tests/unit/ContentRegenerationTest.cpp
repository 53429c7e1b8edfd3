/*
 * Generates the resources from content/ into a scratch folder and compares them with resources/
 * both ways: what is generated must be shipped with the same bytes, and what is shipped in a
 * generated folder must still be generated.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "content/tools/Generator.h"
#include "support/ScratchDir.h"

namespace fs = std::filesystem;

namespace {

const fs::path kSource = fs::path(VEXMOOR_SOURCE_DIR);

// Binary mode keeps line endings as they are on disk, which a byte comparison needs.
std::vector<char> ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Regenerating from content/ must give back resources/ exactly, or the sources and the shipped
// files have drifted apart (someone edited one without the other, or the tool is not repeatable).
TEST(ContentRegeneration, RebuildsResourcesByteForByte) {
    auto sources = vexmoor::content::LoadSources(kSource / "content");
    auto files = vexmoor::content::GenerateResources(sources);
    const vexmoor::test::ScratchDir out("vexmoor-content-regeneration");
    vexmoor::content::WriteFiles(files, out.path());

    std::set<std::string> generated;
    for (const auto& f : files) {
        generated.insert(f.path);
        auto shipped = kSource / "resources" / f.path;
        ASSERT_TRUE(fs::exists(shipped)) << f.path << " is generated but not shipped; run vexmoor-content";
        EXPECT_EQ(ReadAll(out / f.path), ReadAll(shipped))
            << f.path << " differs from what content/ generates";
    }
    for (const auto& folder : vexmoor::content::GeneratedFolders())
        for (const auto& entry : fs::recursive_directory_iterator(kSource / "resources" / folder))
            if (entry.is_regular_file()) {
                // A path relative to resources/ with forward slashes on every platform is what
                // matches the generator's f.path.
                auto rel = entry.path().lexically_relative(kSource / "resources").generic_string();
                EXPECT_TRUE(generated.contains(rel)) << rel << " is shipped but no longer generated";
            }
}

}  // namespace
