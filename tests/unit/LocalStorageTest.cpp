/*
 * Drives the LocalStorage singleton against a real save file in fresh folders and checks both what
 * it returns and what reaches the disk. A change goes to memory and is then written through
 * AtomicFile, as a temporary file renamed over the save. DataFixture::RestartProcess discards the
 * loaded state, so the next access reads the file again; tests prepare the file before that
 * access. The hook installed in SetUp counts the writes and can cut one short before its rename.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include <sys/stat.h>

#include "engine/platform/AtomicFile.h"
#include "game/data/Util.h"
#include "game/progress/LocalStorage.h"
#include "game/progress/ROT47.h"
#include "game/progress/ROTSecuredLocalStorage.h"
#include "support/DataFixture.h"

using namespace vexmoor;
using namespace vexmoor::test;

namespace {

// A SHA-1 digest has 20 bytes, hence 40 hex digits.
bool IsLowerHex40(const std::string& text) {
    return text.size() == 40 && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// A store over fresh folders that counts the writes reaching the save file.
class LocalStorageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The hook runs once the temporary file is complete and before the rename. Returning false
        // abandons the write there, as a crash would; such a write is still counted.
        engine::AtomicFile::SetAfterTempWrittenHook([this](const std::string&) {
            ++writes_;
            return !crashBeforeRename_;
        });
    }
    LocalStorage& store() { return LocalStorage::Instance(); }
    JsonDocument FileContent() const {
        // ROT47 is its own inverse over the printable ASCII characters, so the function that
        // encodes the save also decodes it.
        auto parsed = ParseJson(ROT47(DataFixture::ReadFile(fixture_.saveFile())));
        return parsed ? parsed->AsObject() : nullptr;
    }
    // Damaged saves are kept beside the original under a name containing ".damaged-", which is the
    // only mark this search relies on.
    std::vector<std::filesystem::path> DamagedCopies() const {
        std::vector<std::filesystem::path> out;
        for (const auto& entry : std::filesystem::directory_iterator(fixture_.filesDir()))
            if (entry.path().filename().string().find(".damaged-") != std::string::npos)
                out.push_back(entry.path());
        return out;
    }

    DataFixture fixture_;
    int writes_ = 0;
    bool crashBeforeRename_ = false;
};

}  // namespace

TEST_F(LocalStorageTest, AFreshInstallReadsDefaultsAndHasNoKeys) {
    for (const char* key : {"player_coins", "player_name", "first_time"}) {
        EXPECT_FALSE(store().HasKey(key));
        EXPECT_EQ(store().GetIntOrDefault(key), 0);
        EXPECT_EQ(store().GetStringOrDefault(key), "");
        EXPECT_FALSE(store().GetBoolOrDefault(key));
        EXPECT_EQ(store().GetString(key), std::nullopt);
    }
    EXPECT_EQ(store().GetStringArray("absent"), std::nullopt);
    // Reading defaults must not store them: neither a write nor a file may result.
    EXPECT_EQ(writes_, 0);
    EXPECT_FALSE(std::filesystem::exists(fixture_.saveFile()));
}

TEST_F(LocalStorageTest, TypedReadsConvertStoredValues) {
    store().SetInt("n", 5);
    store().SetInt("two", 2);
    store().SetBool("flag", true);
    store().SetFloat("f", 2.5f);
    store().SetStringArray("list", {"a", "b", ""});
    store().SetString("text", std::string("12"));
    EXPECT_EQ(store().GetString("n"), "5");
    EXPECT_FALSE(store().GetBool("two"));  // only a stored 1 is true
    EXPECT_TRUE(store().GetBool("flag"));
    EXPECT_FLOAT_EQ(store().GetFloat("f"), 2.5f);
    // The empty last element has to survive, so a list is not the same as its non-empty parts.
    EXPECT_EQ(store().GetStringArray("list"), (std::vector<std::string>{"a", "b", ""}));
    EXPECT_EQ(store().GetInt("text"), 12);
    store().Increment("n");
    // An absent key counts from 0, so this stores -1.
    store().Decrement("absent");
    EXPECT_EQ(store().GetInt("n"), 6);
    EXPECT_EQ(store().GetInt("absent"), -1);
}

TEST_F(LocalStorageTest, ImportantKeysRefreshTheHashWithASecondWrite) {
    store().SetString("player_name", std::string("Ace"));
    // The first write stores the name and the second the hash computed from it.
    EXPECT_EQ(writes_, 2);
    const auto hash = store().GetString("hash_key");
    ASSERT_TRUE(hash);
    EXPECT_TRUE(IsLowerHex40(*hash)) << *hash;

    // player_xp is not among the important keys, so it costs one write and leaves the hash as it
    // was.
    store().SetInt("player_xp", 120);
    EXPECT_EQ(writes_, 3);
    EXPECT_EQ(store().GetString("hash_key"), hash);

    store().DeleteKey("player_xp");
    store().DeleteKey("never_set");
    EXPECT_EQ(writes_, 4);  // the absent key wrote nothing
    store().DeleteKey("level_number");
    EXPECT_EQ(writes_, 5);  // absent too, but important: the hash is still written
}

TEST_F(LocalStorageTest, TheFileIsRot47JsonWhoseHashCoversTheImportantValues) {
    store().SetInt("player_level", 1);
    store().SetString("player_name", std::string("Ace"));
    store().SetInt("level_number", 4);
    store().SetInt("player_coins", 250);

    JsonDocument file = FileContent();
    ASSERT_TRUE(file) << "the save file is not ROT47 of a JSON object";
    EXPECT_EQ(*file->Find("player_coins"), JsonValue(250));
    // The hash input is the important values in fixed order, joined by commas and followed by the
    // constant. The two commas after 4 enclose a value that was not set and counts as empty. The
    // 250 coins do not appear, so changing them leaves the hash alone. Another order or separator
    // would give a different hash for the same data.
    const std::string hashed = std::string("1,Ace,4,,") + std::string(ROTSecuredLocalStorage::CB_RANDOM);
    EXPECT_EQ(*file->Find("hash_key"), JsonValue(Util::SHA1Encode(hashed)));
}

TEST_F(LocalStorageTest, ValuesSurviveAFreshProcess) {
    store().SetInt("player_coins", 321);
    // The leading zeros show that the value returns as text and is not turned into the number 7.
    store().SetString("player_name", std::string("007"));
    // Storing no value still creates the key, so HasKey is true below while GetString returns
    // nothing.
    store().SetString("player_avatar", std::nullopt);
    store().SetString("full_name", std::string("bad \xff byte"));  // not UTF-8: saved with a replacement
    DataFixture::RestartProcess();
    EXPECT_TRUE(store().HasKey("full_name"));
    EXPECT_EQ(store().GetInt("player_coins"), 321);
    EXPECT_EQ(store().GetString("player_name"), "007");
    EXPECT_TRUE(store().HasKey("player_avatar"));
    EXPECT_EQ(store().GetString("player_avatar"), std::nullopt);
}

TEST_F(LocalStorageTest, ACrashBeforeTheRenameLeavesTheOldSave) {
    store().SetInt("player_coins", 100);
    // From here each write stops before its rename, so the save keeps 100 while memory holds 999.
    // The restart below drops the 999, which proves that the 100 comes from the file.
    crashBeforeRename_ = true;
    {
        const LogCapture log;
        store().SetInt("player_coins", 999);
        EXPECT_TRUE(log.HasError({"the save file was not written"})) << log.AllErrors();
    }
    EXPECT_TRUE(std::filesystem::exists(engine::AtomicFile::TempPathFor(fixture_.saveFile().string())));

    DataFixture::RestartProcess();
    crashBeforeRename_ = false;
    EXPECT_EQ(store().GetInt("player_coins"), 100);
    // An abandoned write leaves the save itself whole, so nothing may be moved aside as damaged.
    EXPECT_TRUE(DamagedCopies().empty());
    EXPECT_FALSE(std::filesystem::exists(engine::AtomicFile::TempPathFor(fixture_.saveFile().string())))
        << "the next start removes what the cut-short write left";
}

TEST_F(LocalStorageTest, ADamagedSaveIsMovedAsideBeforeTheStoreStartsEmpty) {
    struct Case {
        const char* name;
        std::string content;
    };
    // Each content fails at a different step: the first lacks its closing brace, plain JSON turns
    // to nonsense when decoded, and the array parses but is no object. The length of 12 takes in
    // the literal's terminating null, so the random bytes include a zero as well.
    for (const Case& c :
         {Case{"cut short", ROT47(R"({"player_coins":5)")}, Case{"plain JSON", R"({"a":1})"},
          Case{"random bytes", std::string("\x01\xff\x7f garbage", 12)}, Case{"an array", ROT47("[1,2]")},
          Case{"nested thousands deep",
               ROT47(R"({"player_coins":)" + std::string(30'000, '[') + std::string(30'000, ']') + "}")}}) {
        // Copies from the previous round are removed so that exactly one can be expected below.
        for (const auto& old : DamagedCopies())
            std::filesystem::remove(old);
        DataFixture::WriteFile(fixture_.saveFile(), c.content);
        DataFixture::RestartProcess();
        LogCapture log;
        EXPECT_FALSE(store().HasKey("player_coins")) << c.name;
        auto copies = DamagedCopies();
        ASSERT_EQ(copies.size(), 1u) << c.name;
        EXPECT_EQ(DataFixture::ReadFile(copies[0]), c.content) << c.name;
        EXPECT_TRUE(log.HasError({"[LocalStorage]", copies[0].filename().string()})) << log.AllErrors();

        store().SetInt("player_coins", 1);  // the next write cannot touch the kept copy
        EXPECT_EQ(DataFixture::ReadFile(copies[0]), c.content) << c.name;
    }
}

TEST_F(LocalStorageTest, ASavePathThatIsNoFileIsMovedAsideLikeADamagedSave) {
    struct Case {
        const char* name;
        // Puts something other than a regular file at the save path, which must be free when this
        // is called.
        std::function<void(const std::filesystem::path&)> make;
        const char* why;
    };
    // A pipe is a case of its own because opening one for reading normally waits for a writer. The
    // store has to look at the type first, or starting would hang.
    const Case cases[] = {
        {"a directory",
         [](const std::filesystem::path& p) { DataFixture::WriteFile(p / "inside.txt", "kept"); },
         "is a directory, not a file"},
        {"a pipe", [](const std::filesystem::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
         "is a pipe, not a file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A copy may be a directory with a file inside, which plain remove would refuse to delete.
        for (const auto& old : DamagedCopies())
            std::filesystem::remove_all(old);
        c.make(fixture_.saveFile());
        DataFixture::RestartProcess();
        LogCapture log;
        EXPECT_FALSE(store().HasKey("player_coins"));
        ASSERT_EQ(log.errors().size(), 1u) << log.AllErrors();
        EXPECT_TRUE(log.HasError({fixture_.saveFile().string(), c.why})) << log.AllErrors();
        auto copies = DamagedCopies();
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(std::filesystem::is_directory(copies[0]), std::string(c.name) == "a directory");

        store().SetInt("player_coins", 7);  // the game goes on and saves in the file's place
        DataFixture::RestartProcess();
        EXPECT_EQ(store().GetInt("player_coins"), 7);
        // The save is an ordinary file again by now and would block the next round, since mkfifo
        // fails on an existing path.
        std::filesystem::remove(fixture_.saveFile());
    }
}

TEST_F(LocalStorageTest, AnEmptySaveFileIsAnEmptyStore) {
    // Zero bytes are not valid JSON, yet they count as a store without entries and not as damage,
    // so no copy is made.
    DataFixture::WriteFile(fixture_.saveFile(), "");
    EXPECT_FALSE(store().HasKey("player_coins"));
    EXPECT_TRUE(DamagedCopies().empty());
}

TEST_F(LocalStorageTest, AFailedWriteIsLoggedKeptInMemoryAndRetried) {
    store().SetInt("player_coins", 10);
    // A folder where the temporary file must go fails the write whatever rights the test runs with.
    const auto blocker = std::filesystem::path(engine::AtomicFile::TempPathFor(fixture_.saveFile().string()));
    std::filesystem::create_directory(blocker);
    {
        LogCapture log;
        EXPECT_NO_THROW(store().SetInt("player_coins", 20));
        // The new value is readable although the write failed, so memory does not depend on the
        // disk.
        EXPECT_EQ(store().GetInt("player_coins"), 20);
        EXPECT_TRUE(log.HasError({"[LocalStorage] the save file was not written"})) << log.AllErrors();
    }
    EXPECT_EQ(*FileContent()->Find("player_coins"), JsonValue(10));  // the old save is untouched
    std::filesystem::remove(blocker);
    // Every save writes the whole store, so changing another key also brings the 20 coins to disk.
    store().SetInt("player_xp", 1);  // the next change writes everything
    DataFixture::RestartProcess();
    EXPECT_EQ(store().GetInt("player_coins"), 20);
}

TEST_F(LocalStorageTest, DeleteAllEmptiesTheStoreAndItsFile) {
    store().SetString("player_name", std::string("Ace"));
    DataFixture::WriteFile(fixture_.dataDir() / "FILE_NAME", "stray");
    store().DeleteAll();
    EXPECT_FALSE(store().HasKey("hash_key"));
    // The file stays and holds an empty object. The hash goes too and is not written anew.
    EXPECT_EQ(WriteJson(FileContent()), "{}");
    EXPECT_FALSE(std::filesystem::exists(fixture_.dataDir() / "FILE_NAME"));
}

TEST_F(LocalStorageTest, ImportedEntriesKeepTextUnlessTheProfileStoresAnInteger) {
    // The key decides the type. player_coins and LevelStars_4 become integers, while the name
    // keeps its zeros and last_daily_played stays text although it is all digits. "lots" cannot be
    // read as a number and is kept as it came instead of being dropped or set to 0.
    store().DeserializeData({{"player_name", "007"},
                             {"last_daily_played", "3000000000"},
                             {"player_coins", "250"},
                             {"LevelStars_4", "3"},
                             {"player_xp", "lots"}});
    EXPECT_EQ(store().GetString("player_name"), "007");
    EXPECT_EQ(store().GetString("last_daily_played"), "3000000000");
    EXPECT_EQ(*FileContent()->Find("player_coins"), JsonValue(250));
    EXPECT_EQ(*FileContent()->Find("LevelStars_4"), JsonValue(3));
    EXPECT_EQ(*FileContent()->Find("player_xp"), JsonValue("lots"));
}

TEST_F(LocalStorageTest, DumpsAndEncodingForDiagnostics) {
    store().SetInt("a", 1);
    store().SetString("b", std::string("x"));
    // This dump has its own spacing and differs from what WriteJson gives, so the exact text is
    // compared.
    EXPECT_EQ(store().GetSerializedDataJSON(), R"({ "a":1, "b":"x" })");
    const std::string text = "Player \"One\" ~";
    EXPECT_EQ(ROTSecuredLocalStorage::Decode(ROTSecuredLocalStorage::Encode(text)), text);
    EXPECT_EQ(ROTSecuredLocalStorage::Decode("abc"), std::nullopt);
}
