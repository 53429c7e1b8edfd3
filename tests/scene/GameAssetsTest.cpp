// Every scene and prefab the game registers, built headless: each must load, run and draw without one
// error line, which catches a resource path that names no shipped file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Objects.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/script/ScriptRunner.h"
#include "engine/script/Snapshot.h"
#include "game/GameRegistry.h"
#include "game/brenlo/analytics/AnalyticsManager.h"
#include "game/match/MasterTracker.h"
#include "game/match/StateManager.h"
#include "game/progress/LocalStorage.h"
#include "support/ScratchDir.h"

namespace {

constexpr int kFramesPerScene = 180;  // long enough for a stage's opening to spawn and draw

// Owns a full engine with the game registered on it and gathers error lines as they are logged.
// The engine belongs to one test, but much of what registering and booting touch belongs to the
// process and is put back by hand in TearDown.
class GameAssets : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before the engine exists, so errors from its construction and from the registration
        // are caught too; they would be reported with the first scene.
        engine::Log::SetSink([this](engine::LogLevel level, std::string_view line) {
            if (level == engine::LogLevel::Error) errors_.emplace_back(line);
        });
        engine::EngineSettings settings;
        settings.paths = {std::string(VEXMOOR_SOURCE_DIR) + "/resources", dataDir_.path().string()};
        settings.renderEveryFrame = false;
        engine_ = std::make_unique<engine::Engine>(std::make_unique<engine::HeadlessPlatform>(), settings);
        vexmoor::RegisterGame(*engine_);
    }
    void TearDown() override {
        // The engine goes while the sink still works, since its teardown may log. The sink is
        // emptied next because it captures this fixture.
        engine_.reset();
        engine::Log::SetSink({});
        for (const char* command : {"profile", "state", "rooms"})
            engine::ScriptRunner::RemoveCommand(command);
        vexmoor::brenlo::analytics::AnalyticsManager::Shutdown();  // booting the game started the router
        engine::Snapshot::ResetHooks();
        vexmoor::LocalStorage::ResetInstance();
        vexmoor::StateManager::ResetToInitial();
        vexmoor::MasterTracker::ResetToInitial();
    }

    vexmoor::test::ScratchDir dataDir_{"vexmoor-assets"};
    std::unique_ptr<engine::Engine> engine_;
    std::vector<std::string> errors_;
};

TEST_F(GameAssets, EverySceneAndPrefabLoadsWithoutAnError) {
    auto& scenes = engine_->scenes();
    // Without this check an empty scene list would skip the loop and pass.
    ASSERT_GT(scenes.sceneCountInBuildSettings(), 0);
    for (int index = 0; index < scenes.sceneCountInBuildSettings(); ++index) {
        engine_->Boot(index);
        for (int frame = 0; frame < kFramesPerScene; ++frame)
            engine_->Step(engine::HeadlessPlatform::kFrameSeconds);
        engine_->Render();
        // The streamed text is evaluated only when the expectation fails, so front() is never
        // called on an empty list.
        EXPECT_TRUE(errors_.empty()) << "scene " << scenes.NameOf(index) << ": " << errors_.front();
        // Emptied after each scene, so one scene's errors are not blamed on the next.
        errors_.clear();
    }
    for (const std::string& prefab : engine_->prefabs().names()) {
        // Prefabs are made in the last scene booted and are not destroyed between rounds, so they
        // pile up there.
        engine::GameObject* made = engine::Instantiate(prefab);
        EXPECT_NE(made, nullptr) << prefab;
        engine_->Step(engine::HeadlessPlatform::kFrameSeconds);
        engine_->Render();
        EXPECT_TRUE(errors_.empty()) << "prefab " << prefab << ": " << errors_.front();
        errors_.clear();
    }
}

}  // namespace
