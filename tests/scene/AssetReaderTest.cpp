#include <gtest/gtest.h>

#include "game/data/AssetReader.h"
#include "support/DataFixture.h"
#include "support/TestEngine.h"

using vexmoor::AssetReader;

// URL-shaped asset paths, as on a phone where shipped files live inside the package, are served by the
// engine's download facility; anything it cannot serve reads as "no document", never a hang.
TEST(AssetReader, PackageUrlsComeFromTheShippedAssetsAndOthersReadAsMissing) {
    vexmoor::test::TestEngine t;
    auto settings = AssetReader::Read("asset:///GameSettings.json", 1.0);
    ASSERT_TRUE(settings.has_value());
    EXPECT_NE(settings->find('{'), std::string::npos);
    const vexmoor::test::LogCapture log;
    EXPECT_FALSE(AssetReader::Read("asset:///NoSuchFile.json", 1.0).has_value());
    EXPECT_FALSE(AssetReader::Read("http://example.invalid/TankLevels.json", 1.0).has_value());
    EXPECT_TRUE(log.HasError({"asset:///NoSuchFile.json could not be read"})) << log.AllErrors();
    EXPECT_TRUE(log.HasError({"http://example.invalid/TankLevels.json", "not supported"})) << log.AllErrors();
}
