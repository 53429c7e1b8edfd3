/*
 * Checks the small helpers that saved data relies on: hashing, timestamps, list searches, JSON
 * files and the ROT47 scrambling. The file test ties several together, since a document is written
 * as compact JSON, passed through a transform that defaults to ROT47, and read back through the
 * same transform. ROT47 undoes itself, which is why one function serves both directions.
 */
#include <gtest/gtest.h>

#include "game/data/Util.h"
#include "game/progress/ROT47.h"
#include "support/DataFixture.h"

using namespace vexmoor;
using namespace std::chrono;
using vexmoor::test::DataFixture;

TEST(Util, Sha1IsFortyLowercaseHexOfTheAsciiForm) {
    EXPECT_EQ(Util::SHA1Encode(""), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
    EXPECT_EQ(Util::SHA1Encode("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
    // Each non-ASCII character counts as one "?", so names differing only there hash alike.
    EXPECT_EQ(Util::SHA1Encode("J\xC3\xBCrg"), Util::SHA1Encode("J?rg"));
    // Three UTF-8 bytes but one character, so a single "?" is hashed.
    EXPECT_EQ(Util::SHA1Encode("\xE2\x82\xAC"), Util::SHA1Encode("?"));
}

TEST(Util, UnixTimestampsTruncateTowardZero) {
    const Util::DateTime epoch{};
    EXPECT_EQ(Util::ToUnixTimestamp(epoch + milliseconds(59900)), 59);
    // Half a second before the epoch gives 0; rounding down would give -1.
    EXPECT_EQ(Util::ToUnixTimestamp(epoch - milliseconds(500)), 0);
    EXPECT_EQ(Util::ToUnixTimestamp(Util::FromUnixTimestamp(1766448000)), 1766448000);
}

TEST(Util, ContainsAndFirstOrDefaultTreatMissingListsAsEmpty) {
    std::vector<std::optional<std::string>> data{"a", std::nullopt};
    // nullopt is a value that can be searched for, and it matches the empty entry.
    EXPECT_TRUE(Util::Contains(&data, std::nullopt));
    EXPECT_FALSE(Util::Contains(&data, std::optional<std::string>("b")));
    EXPECT_FALSE(Util::Contains(nullptr, std::optional<std::string>("a")));
    auto accept = [](const std::shared_ptr<int>&) { return true; };
    // The predicate accepts everything, so the null result comes from the missing list alone. The
    // type is spelled out because nullptr gives the compiler nothing to deduce it from.
    EXPECT_EQ(Util::FirstOrDefault<int>(nullptr, accept), nullptr);
}

TEST(Util, JsonDocumentFilesRoundTripThroughTheirTransform) {
    DataFixture fixture;
    const std::string path = (fixture.dataDir() / "doc").string();
    auto doc = ParseJson(R"({"a": 1})")->AsObject();

    ASSERT_TRUE(Util::SerializeJsonDocToFile(path, doc));
    EXPECT_EQ(DataFixture::ReadFile(path), ROT47(R"({"a":1})"));
    EXPECT_EQ(WriteJson(Util::DeSerializeJsonDocFromFile(path)), R"({"a":1})");
    {
        const test::LogCapture log;
        // A null transform means the text is used as it stands.
        EXPECT_EQ(Util::DeSerializeJsonDocFromFile(path, nullptr), nullptr);  // scrambled text is not JSON
        EXPECT_TRUE(log.HasError({"does not hold a JSON object"})) << log.AllErrors();
    }

    // A transform that returns an empty string counts as a failure, and so does a null document.
    EXPECT_FALSE(Util::SerializeJsonDocToFile(path, doc, [](const std::string&) { return std::string(); }));
    EXPECT_FALSE(Util::SerializeJsonDocToFile(path, nullptr));
    EXPECT_EQ(DataFixture::ReadFile(path), ROT47(R"({"a":1})"));  // neither failure touched the file

    EXPECT_EQ(Util::DeSerializeJsonDocFromFile((fixture.dataDir() / "absent").string()), nullptr);
    test::LogCapture log;
    // Missing parent folders are not created, so the write fails and is logged.
    EXPECT_FALSE(
        Util::SerializeJsonDocToFile((fixture.dataDir() / "no" / "such" / "dir").string(), doc, nullptr));
    EXPECT_TRUE(log.HasError({"[Util] Error in persisting file: "}));
}

TEST(Rot47, IsItsOwnInverseAndLeavesOtherCharactersAlone) {
    const std::string text = R"({"player_name":"Tank 7~!"})";
    EXPECT_EQ(ROT47(ROT47(text)), text);
    // Printable characters from "!" to "~" move 47 places and wrap: "!" is 33 and becomes 80, "P",
    // while "~" is 126 and becomes 79, "O". Space, tab and the bytes of non-ASCII characters lie
    // outside that range.
    EXPECT_EQ(ROT47("!~ \t\xC3\xA9"), "PO \t\xC3\xA9");
    EXPECT_EQ(ROT47(""), "");
}
