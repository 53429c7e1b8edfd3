/*
 * Tests how a JSON table is loaded, kept, edited and read again, using a small table type defined
 * here. Loading prefers a writable copy, falls back to the shipped file when the copy holds no
 * object, and keeps the result as a static instance. Files must therefore be in place before the
 * first call to Instance in a test, and a later change shows only after Refresh or Clear. That
 * instance outlives a test, so it is cleared at the end of each.
 */
#include <gtest/gtest.h>

#include "game/data/AssetReader.h"
#include "game/data/BaseConfig.h"
#include "game/data/DataFolders.h"
#include "support/DataFixture.h"

using namespace vexmoor;
using vexmoor::test::DataFixture;
using vexmoor::test::LogCapture;

namespace {

class Row : public BaseModel {
public:
    using BaseModel::BaseModel;
    // A row without a name reads as an empty text and does not fail.
    std::string Name() const { return GetString("name").value_or(""); }
};

// The class passes itself to its base, so that the static Instance belongs to this table and
// returns its type.
class Table : public BaseConfig<Table, Row> {
public:
    // Given without the extension; the file that is read is tables/Table.json.
    std::string ResourceName() const override { return "tables/Table"; }
    std::optional<std::string> RootKey() const override { return std::string("rows"); }
    const Converter& ItemConverter() const override {
        // Static because a reference to it is returned, so it has to outlive the call.
        static const Converter converter = [](JsonDocument d) { return std::make_shared<Row>(std::move(d)); };
        return converter;
    }
    // Does nothing, so the tests judge edits by the document in memory.
    void Save() override {}
};

std::vector<std::string> Names() {
    std::vector<std::string> names;
    // Items is null when the document has no root array. That gives an empty list here, so tests
    // that must tell null from empty ask Items directly.
    if (auto items = Table::Instance()->Items())
        for (const auto& row : *items)
            names.push_back(row->Name());
    return names;
}

class BaseConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The extra key lies outside the rows, to show that editing them leaves the rest of the
        // document alone.
        fixture_.WriteAsset("tables/Table.json", R"({"rows": [{"name": "shipped"}], "extra": 3})");
    }
    void TearDown() override {
        // Otherwise the next test would be given this test's table instead of reading its own
        // files.
        if (auto table = Table::ExistingInstance()) table->Clear();
    }
    DataFixture fixture_;
};

}  // namespace

TEST_F(BaseConfigTest, AWritableCopyReplacesTheShippedFile) {
    fixture_.WriteData("tables/Table.json", R"({"rows": [{"name": "copy"}, 7, {"name": "copy2"}]})");
    EXPECT_EQ(Names(), (std::vector<std::string>{"copy", "copy2"}));  // the number is skipped, order kept
}

TEST_F(BaseConfigTest, CopiesThatHoldNoObjectFallBackToTheShippedFile) {
    struct Case {
        const char* name;
        const char* copy;
        // A copy that is empty or null counts as no copy and is passed over quietly; one that is
        // damaged, or not an object, must be reported.
        bool logged;
    };
    // Kept in a variable of its own because the case below holds only a pointer into it.
    const std::string deep = R"({"rows": )" + std::string(30'000, '[') + std::string(30'000, ']') + "}";
    for (const Case& c : {Case{"empty file", "", false}, Case{"top-level null", "null", false},
                          Case{"truncated", R"({"rows": [{"na)", true}, Case{"array", "[1, 2]", true},
                          Case{"nested thousands deep", deep.c_str(), true}}) {
        fixture_.WriteData("tables/Table.json", c.copy);
        // Each case needs a new load; the table from the previous one would hide the copy just
        // written.
        if (auto table = Table::ExistingInstance()) table->Clear();
        LogCapture log;
        EXPECT_EQ(Names(), (std::vector<std::string>{"shipped"})) << c.name;
        EXPECT_EQ(log.HasError({"tables/Table.json", "using the shipped"}), c.logged)
            << c.name << log.AllErrors();
    }
}

TEST_F(BaseConfigTest, AValidCopyWithoutTheRootArrayWinsWithNoItems) {
    fixture_.WriteData("tables/Table.json", R"({"other": 1})");
    // Any object counts as a valid copy, so the shipped rows are not merged in. Items is then
    // null, while the other keys can still be read.
    auto table = Table::Instance();
    EXPECT_NE(table->GetRaw(), nullptr);
    EXPECT_EQ(table->Items(), nullptr);
    EXPECT_EQ(table->GetInt("other"), 1);
}

TEST_F(BaseConfigTest, AMissingShippedFileGivesAnEmptyInstanceAndALoggedError) {
    // With no writable copy in this test either, there is nothing left to read.
    std::filesystem::remove(fixture_.assetsDir() / "tables/Table.json");
    LogCapture log;
    auto table = Table::Instance();
    EXPECT_EQ(table->GetRaw(), nullptr);
    EXPECT_EQ(table->Items(), nullptr);
    EXPECT_EQ(Table::Instance(), table);  // the empty instance stays the instance
    EXPECT_TRUE(log.HasError({"Table.json", "not found"}));
}

TEST_F(BaseConfigTest, RefreshReadsTheFileAgainIntoANewInstance) {
    // Holding the old table keeps it alive, so the new one cannot take its address and the
    // comparison below is meaningful.
    auto before = Table::Instance();
    EXPECT_EQ(Names(), (std::vector<std::string>{"shipped"}));
    fixture_.WriteData("tables/Table.json", R"({"rows": [{"name": "edited"}]})");
    before->Refresh();
    auto after = Table::Instance();
    EXPECT_NE(after, before);
    EXPECT_EQ(Names(), (std::vector<std::string>{"edited"}));
}

TEST_F(BaseConfigTest, AddAndRemoveKeepTheArrayAndTheListAligned) {
    auto table = Table::Instance();
    table->Add(ParseJson(R"({"name": "added"})")->AsObject());
    EXPECT_EQ(Names(), (std::vector<std::string>{"shipped", "added"}));

    // Removal goes by identity, not by content: this row reads the same as the first one but is
    // another object, so nothing is removed.
    table->Remove(std::make_shared<Row>(ParseJson(R"({"name": "shipped"})")->AsObject()));  // not a member
    EXPECT_EQ(Names(), (std::vector<std::string>{"shipped", "added"}));
    // The raw array is counted too, because the list of rows and the JSON behind it have to change
    // together.
    EXPECT_EQ(table->GetArray("rows")->elements.size(), 2u);

    table->Remove((*table->Items())[0]);
    EXPECT_EQ(Names(), (std::vector<std::string>{"added"}));
    // The removed row is gone from the document as well, and the untouched key keeps its value and
    // place.
    EXPECT_EQ(WriteJson(table->GetRaw()), R"({"rows":[{"name":"added"}],"extra":3})");
}

TEST_F(BaseConfigTest, PackagedAssetsAreFetchedWithATimeOut) {
    auto folders = DataFolders::Current();
    // With a URL as the asset folder, the table is read through the fetcher rather than as a plain
    // file.
    folders.shippedAssets = "file://" + fixture_.assetsDir().string();
    DataFolders::Override(folders);
    EXPECT_EQ(Names(), (std::vector<std::string>{"shipped"}));  // served from the package URL

    double askedTimeout = 0;
    // Replaces the fetcher by one that fails at once and notes the limit it was given, so the
    // time-out is tested without waiting.
    AssetReader::SetFetcher([&](const std::string&, double timeout) {
        askedTimeout = timeout;
        return AssetReader::FetchResult{std::nullopt, "timed out"};
    });
    LogCapture log;
    Table::Instance()->Refresh();
    // The rows loaded earlier are not kept when the new read fails.
    EXPECT_EQ(Table::Instance()->Items(), nullptr);  // a stalled read is "no document", not a hang
    EXPECT_GT(askedTimeout, 0);
    EXPECT_TRUE(log.HasError({"tables/Table.json", "timed out"})) << log.AllErrors();
}

// Read before any engine or fixture named the folders (a case table built ahead of its engine), the table
// came from nowhere; once the folders are known the next use reads it for real. One read with the
// folders known stays.
TEST(BaseConfigFolders, AReadBeforeTheFoldersAreKnownDoesNotStick) {
    DataFixture data;
    data.WriteAsset("tables/Table.json", R"({"rows": [{"name": "shipped"}]})");
    // Saved so that the same folders can be named again after the table has been read without
    // them.
    const DataFolders folders = DataFolders::Current();
    DataFolders::Override(std::nullopt);
    ASSERT_FALSE(DataFolders::Known());
    {
        LogCapture log;  // the shipped file is not found without folders
        EXPECT_TRUE(Names().empty());
    }
    DataFolders::Override(folders);
    // Neither Refresh nor Clear was called in between: the empty table gives way by itself once
    // the folders are known.
    EXPECT_EQ(Names(), (std::vector<std::string>{"shipped"}));
    const auto loaded = Table::Instance();
    data.WriteAsset("tables/Table.json", R"({"rows": [{"name": "changed"}]})");
    EXPECT_EQ(Table::Instance(), loaded) << "a table read with its folders known is kept until a refresh";
    // This is a plain TEST without the fixture's TearDown, so it clears the shared table itself.
    Table::Instance()->Clear();
}
