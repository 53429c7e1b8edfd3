/*
 * Loads text, JSON, sounds, prefabs and pictures by name through Resources and checks what comes
 * back, what is cached and what is logged. Each test writes its own files into a scratch resources
 * folder, which a headless engine was booted on, then loads them by a path without extension.
 * Errors logged after boot land in one list, so tests can count them exactly. Sounds and sprites
 * are compared by pointer to tell a cached object from a fresh one.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "support/ScratchDir.h"
#include "support/SoundFiles.h"

using namespace engine;
using vexmoor::test::MakeWav;

namespace {

// A headless engine over a resources folder of the test's own making.
class ResourcesTest : public ::testing::Test {
protected:
    // The order matters: the folder must exist before its path goes into the settings, and the
    // scene is registered before Boot. The sink comes last, so nothing logged during boot upsets
    // the exact error counts in the tests.
    ResourcesTest() {
        std::filesystem::create_directories(root_ / "resources");
        EngineSettings settings;
        settings.paths = {(root_ / "resources").string(), (root_ / "data").string()};
        settings.renderEveryFrame = false;
        engine_ = std::make_unique<Engine>(std::make_unique<HeadlessPlatform>(), settings);
        engine_->scenes().Register("Empty", [](Scene&) {});
        engine_->Boot();
        Log::SetSink([this](LogLevel level, std::string_view line) {
            if (level == LogLevel::Error) errors.emplace_back(line);
        });
    }
    // The sink goes first because it writes to this object. The engine is then released by hand:
    // root_ is declared after engine_ and so would be destroyed before it, taking the folder
    // object away from a living engine.
    ~ResourcesTest() override {
        Log::SetSink({});
        engine_.reset();
    }

    // Copies the string by its length, so a zero byte inside the text reaches the file.
    void Write(const std::string& relative, const std::string& text) {
        Write(relative, std::vector<std::uint8_t>(text.begin(), text.end()));
    }
    // Makes missing parent folders first. Binary mode keeps newlines as given, and the temporary
    // stream closes at the end of its statement, so the file can be loaded straight after the
    // call.
    void Write(const std::string& relative, const std::vector<std::uint8_t>& bytes) {
        auto path = root_ / "resources" / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    std::string resources() const { return (root_ / "resources").string(); }

    std::vector<std::string> errors;
    std::unique_ptr<Engine> engine_;

private:
    vexmoor::test::ScratchDir root_{"vexmoor-resources"};
};

bool Mentions(const std::vector<std::string>& lines, const std::string& text) {
    for (const auto& line : lines)
        if (line.find(text) != std::string::npos) return true;
    return false;
}

TEST_F(ResourcesTest, TextAssetPrefersJsonThenTextAndGivesTheBytes) {
    Write("jsons/analytics.json", "{\"a\": 1}");
    Write("jsons/analytics.txt", "ignored");
    // The length is passed because a plain literal would end at the zero byte: 3 letters, the
    // zero, 2 letters and the newline make 7.
    Write("NickNames.txt", std::string("Ann\0Bo\n", 7));
    EXPECT_EQ(Resources::LoadTextAsset("jsons/analytics"), "{\"a\": 1}");
    EXPECT_EQ(Resources::LoadTextAsset("NickNames"), std::string("Ann\0Bo\n", 7));
    EXPECT_TRUE(errors.empty());
}

TEST_F(ResourcesTest, JsonIsParsedAfreshOnEveryLoad) {
    Write("TankLevels.json", R"({"TankLevels": [{"id": "1"}]})");
    auto first = Resources::LoadJson("TankLevels");
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ((*first)["TankLevels"][0]["id"], "1");
    (*first)["TankLevels"].clear();
    // The array was emptied in the first document, yet the second load still has its one record,
    // so the two share no parsed data.
    EXPECT_EQ((*Resources::LoadJson("TankLevels"))["TankLevels"].size(), 1u);
}

TEST_F(ResourcesTest, BrokenJsonNamesTheFileAndWhereItBroke) {
    Write("levels/broken.json", "{\n  \"a\": 1,\n  \"b\": ]\n}");
    EXPECT_FALSE(Resources::LoadJson("levels/broken").has_value());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("resources/levels/broken.json"), std::string::npos) << errors[0];
    // Both numbers count from 1. The third line is two spaces, "b" in quotes, a colon and a space,
    // which puts the stray bracket at column 8.
    EXPECT_NE(errors[0].find("line 3, column 8"), std::string::npos) << errors[0];
}

// One loader given a name that cannot be loaded. The call is kept as a function so that it runs
// inside the test, after the fixture has booted the engine, and not while the table is built.
struct MissingCase {
    const char* name;
    std::function<bool()> load;  // true when it came back empty
    const char* logged;
};

class ResourcesMissing : public ResourcesTest, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(ResourcesMissing, AreEmptyAndLogged) {
    EXPECT_TRUE(GetParam().load());
    EXPECT_TRUE(Mentions(errors, GetParam().logged)) << ::testing::PrintToString(errors);
}

// Each loader reports the name as the caller wrote it, in quotes. The sheet with a cell width of 0
// is the exception: its message must show the size "0 x 8", although no such picture was written
// either.
INSTANTIATE_TEST_SUITE_P(
    Loaders, ResourcesMissing,
    ::testing::Values(
        MissingCase{"Text", [] { return !Resources::LoadTextAsset("nope").has_value(); }, "'nope'"},
        MissingCase{"Json", [] { return !Resources::LoadJson("jsons/nope").has_value(); }, "'jsons/nope'"},
        MissingCase{"Sound", [] { return Resources::LoadAudioClip("Sounds/nope") == nullptr; },
                    "'Sounds/nope'"},
        MissingCase{"Sprite", [] { return Resources::LoadSprite("AVATAR/nope") == nullptr; },
                    "'AVATAR/nope'"},
        MissingCase{"SpriteSheet", [] { return Resources::LoadSpriteSheet("AVATAR/nope", 8, 8).empty(); },
                    "'AVATAR/nope'"},
        MissingCase{"SheetWithoutCells",
                    [] { return Resources::LoadSpriteSheet("AVATAR/any", 0, 8).empty(); }, "0 x 8"},
        MissingCase{"Prefab", [] { return Resources::LoadPrefab("Bullet") == nullptr; }, "'Bullet'"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ResourcesTest, AudioClipIsDecodedOnceAndShared) {
    Write("Sounds/shot.wav", MakeWav(0.25));
    Write("Sounds/theme.ogg", MakeWav(2.0));  // the mixer decodes by content, whatever the extension
    auto shot = Resources::LoadAudioClip("Sounds/shot");
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->name, "shot");
    EXPECT_EQ(shot->path, "Sounds/shot");
    EXPECT_FLOAT_EQ(shot->length, 0.25f);
    // The clip keeps the path it was asked for, without extension, while its data keeps the path
    // of the file that was found.
    EXPECT_EQ(shot->data->path(), "Sounds/shot.wav");
    EXPECT_EQ(Resources::LoadAudioClip("Sounds/shot"), shot);
    auto theme = Resources::LoadAudioClip("Sounds/theme");
    ASSERT_NE(theme, nullptr);
    EXPECT_EQ(theme->data->path(), "Sounds/theme.ogg");
}

// A failure is remembered like a success: four loads of two bad names give two errors, one for the
// sound that cannot be decoded and one for the missing file.
TEST_F(ResourcesTest, UndecodableSoundAndRepeatedMissesAreReportedOnce) {
    Write("Sounds/noise.wav", "not a sound at all");
    EXPECT_EQ(Resources::LoadAudioClip("Sounds/noise"), nullptr);
    EXPECT_EQ(Resources::LoadAudioClip("Sounds/noise"), nullptr);
    EXPECT_EQ(Resources::LoadAudioClip("Sounds/gone"), nullptr);
    EXPECT_EQ(Resources::LoadAudioClip("Sounds/gone"), nullptr);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("resources/Sounds/noise.wav"), std::string::npos) << errors[0];
}

TEST_F(ResourcesTest, UnloadUnusedAssetsDropsOnlyWhatNobodyHolds) {
    Write("Sounds/a.wav", MakeWav(0.1));
    Write("Sounds/b.wav", MakeWav(0.1));
    auto held = Resources::LoadAudioClip("Sounds/a");
    // The returned shared pointer dies with this statement and a weak pointer does not own, so
    // from here the cache alone keeps the clip alive.
    std::weak_ptr<const AudioClip> released = Resources::LoadAudioClip("Sounds/b");
    EXPECT_FALSE(released.expired());  // the cache keeps it
    // This miss is recorded before the file is written. The load after the unload succeeds only
    // because unloading also clears the recorded misses.
    EXPECT_EQ(Resources::LoadAudioClip("Sounds/late"), nullptr);
    Write("Sounds/late.wav", MakeWav(0.1));
    Resources::UnloadUnusedAssets();
    EXPECT_TRUE(released.expired());
    EXPECT_EQ(Resources::LoadAudioClip("Sounds/a"), held);
    EXPECT_NE(Resources::LoadAudioClip("Sounds/late"), nullptr);  // misses are forgotten too
}

TEST_F(ResourcesTest, PrefabIsFoundByItsRegisteredName) {
    engine_->prefabs().Register("Bullet", [](Scene& scene, Transform* parent) -> GameObject& {
        return scene.CreateGameObject("Bullet", parent);
    });
    // What comes back is the registered builder and not an object; the test has to call it with a
    // scene and a parent to get one.
    const auto* builder = Resources::LoadPrefab("Bullet");
    ASSERT_NE(builder, nullptr);
    EXPECT_EQ((*builder)(engine_->scenes().active(), nullptr).name(), "Bullet");
    EXPECT_TRUE(errors.empty());
}

TEST_F(ResourcesTest, SpriteAndSheetComeFromThePicture) {
    std::filesystem::copy_file(std::string(VEXMOOR_SOURCE_DIR) + "/tests/data/sheet5x4.png",
                               resources() + "/sheet.png");
    // Tries the renderer directly first, so that one unable to load pictures skips the test
    // instead of failing it.
    if (!engine_->platform().renderer().LoadTexture(resources() + "/sheet.png"))
        GTEST_SKIP() << "needs the SDL renderer";
    auto sprite = Resources::LoadSprite("sheet");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->name, "sheet");
    EXPECT_EQ(sprite->rect, (RectInt{0, 0, 5, 4}));
    EXPECT_EQ(Resources::LoadSprite("sheet"), sprite);

    auto cells = Resources::LoadSpriteSheet("sheet", 2, 2);  // the fifth column is cut off
    // The picture is 5 by 4, so 2 by 2 cells give 5 / 2 = 2 columns and 4 / 2 = 2 rows. Cells are
    // numbered along the row first: cell 1 starts at x 2, cell 2 at y 2.
    ASSERT_EQ(cells.size(), 4u);
    EXPECT_EQ(cells[1]->name, "sheet_1");
    EXPECT_EQ(cells[1]->rect, (RectInt{2, 0, 2, 2}));
    EXPECT_EQ(cells[2]->rect, (RectInt{0, 2, 2, 2}));
    EXPECT_EQ(cells[3]->texture, sprite->texture);
    // A cell larger than the picture fits zero times, which gives an empty sheet and not one
    // clipped cell.
    EXPECT_TRUE(Resources::LoadSpriteSheet("sheet", 8, 8).empty());
}

}  // namespace
