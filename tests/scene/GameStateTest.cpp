/*
 * Checks what has to outlast a scene change and where the services get their keys. The fixture
 * boots a start-up scene with a tracker and an initializer that makes the service object from a
 * registered prefab. Tests then load further scenes that contain rivals of both, and look at which
 * object is left and which values it holds. Startup order is read from a single list of strings
 * that the fake push service and the analytics hook both append to. The last two tests need no
 * engine and read the settings straight from files.
 */
#include <gtest/gtest.h>

#include "engine/core/Objects.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "game/data/DataFolders.h"
#include "game/match/BeginGame.h"
#include "game/match/GameConfig.h"
#include "game/match/GameInitializer.h"
#include "game/match/GameManagerInitializer.h"
#include "game/match/MasterTracker.h"
#include "game/match/PushNotifications.h"
#include "game/match/StateManager.h"
#include "game/progress/PlayerProfile.h"
#include "support/DataFixture.h"
#include "support/TestEngine.h"

using namespace vexmoor;
using namespace vexmoor::test;

namespace {

// Writes its calls as text into a list it does not own, so the list must outlive it. The handlers
// it receives are dropped and never called.
class FakePush : public PushNotifications {
public:
    std::vector<std::string>* calls;
    explicit FakePush(std::vector<std::string>* c) : calls(c) {}
    void StartInit(const std::string& appId, const std::string& senderId) override {
        calls->push_back("start " + appId + " " + senderId);
    }
    void HandleNotificationOpened(Handler) override { calls->push_back("opened"); }
    void HandleNotificationReceived(Handler) override { calls->push_back("received"); }
    void HideWhileInFocus() override { calls->push_back("hide"); }
    void EndInit() override { calls->push_back("end"); }
};

constexpr const char* kServicePrefab = "GameManagerService";

// The start-up scene: a tracker and the object that makes the service object.
void BuildStartUp(engine::Scene& s) {
    s.CreateGameObject("MasterTracker").AddComponent<MasterTracker>();
    // The initializer is given the prefab's name, not an object, so the prefab has to be
    // registered by the time it is made.
    s.CreateGameObject("GameInitializer").AddComponent<GameInitializer>().m_GameManager = kServicePrefab;
}

// Each test gets a fresh engine, settings file and call list. The order in SetUp matters: settings
// and the fake service first, then the engine, whose start-up scene may use both.
class GameStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        fixture_.WriteAsset("GameSettings.json", R"({"PUSH_APPID": "app-id", "PUSH_SENDER_ID": "sender",
                                                     "FlurryApiKey": "f", "AmplitudeApiKey": "a"})");
        PushNotifications::Use(std::make_unique<FakePush>(&pushCalls_));
        // Runs while the engine is being constructed. Hooks belong to the running engine, so
        // filling them before this point would have none to fill, and filling them after the scene
        // is built could be too late for an object that uses them on waking.
        engine_ = std::make_unique<TestEngine>([this](engine::Scene& s) {
            // Filled as the game's registration does, into the new engine's empty hooks.
            GameManagerInitializer::InitAnalytics() = [this] { pushCalls_.push_back("analytics"); };
            BuildStartUp(s);
        });
        engine_->engine().prefabs().Register(
            kServicePrefab, [](engine::Scene& s, engine::Transform* parent) -> engine::GameObject& {
                // The object starts out as "Service", but the tests find it as "GameManager", the
                // name it bears once it is running.
                auto& go = s.CreateGameObject("Service", parent);
                go.AddComponent<GameManagerInitializer>();
                return go;
            });
        engine_->engine().scenes().Register("TankScene", [](engine::Scene& s) {
            // This second tracker has sound switched on, the opposite of what the survival test
            // sets on the first one, so a mix-up between the two would show.
            s.CreateGameObject("MasterTracker").AddComponent<MasterTracker>().EnabledSound = true;
        });
        engine_->engine().scenes().Register("Again", BuildStartUp);
    }
    void TearDown() override {
        engine_.reset();
        // Removes the fake before the list it points to is destroyed with the fixture.
        PushNotifications::Use(nullptr);
    }
    // The load is followed by two frames, so the new scene is in place and its objects have run
    // before a test looks at the result.
    void Load(const char* scene) {
        engine::SceneManager::LoadScene(scene);
        engine_->Frames(2);
    }

    DataFixture fixture_;
    std::vector<std::string> pushCalls_;
    std::unique_ptr<TestEngine> engine_;
};

}  // namespace

TEST_F(GameStateTest, GameWideStateAndTheFirstTrackerSurviveSceneLoads) {
    engine_->Frame();
    // Kept as a plain pointer to compare identity later: the tracker found after the load must be
    // this very object, not an equal one.
    MasterTracker* first = MasterTracker::instance.get();
    ASSERT_NE(first, nullptr);
    first->LoadedFromLevelSelection = true;
    first->DisableSound();
    StateManager::level_type = LevelTypes::Daily;
    StateManager::level_id = "22";
    MasterTracker::LevelNumber = 7;
    MasterTracker::PlayerLives = 2;
    PlayerProfile::isLiveMode = true;

    Load("TankScene");
    EXPECT_EQ(MasterTracker::instance.get(), first);  // the scene's own tracker destroyed itself
    EXPECT_EQ(engine::FindObjectsOfType<MasterTracker>().size(), 1u);
    EXPECT_TRUE(first->LoadedFromLevelSelection);
    // The tracker in TankScene is created with sound on, so false here shows that the first
    // tracker's setting won.
    EXPECT_FALSE(first->EnabledSound);
    EXPECT_FALSE(PlayerProfile::SoundFX());  // the choice went to the profile as well
    EXPECT_EQ(StateManager::levelType(), "daily");
    EXPECT_EQ(StateManager::levelId(), "22");
    EXPECT_EQ(MasterTracker::LevelNumber, 7);
    EXPECT_EQ(MasterTracker::PlayerLives, 2);
    EXPECT_TRUE(PlayerProfile::isLiveMode);
    EXPECT_EQ(first->SmallTankXP() + first->armoredTankPointsWorth(), 10 + 400);
}

TEST_F(GameStateTest, TheServiceObjectIsMadeOnceAndStartsItsServicesFromTheSettings) {
    engine_->Frames(2);
    // "Again" holds another initializer with the same prefab, so loading it twice gives two more
    // chances to make a second service object.
    Load("Again");
    Load("TankScene");
    Load("Again");
    int services = 0;
    for (auto* s : engine::FindObjectsOfType<GameManagerInitializer>())
        services += s->gameObject().name() == "GameManager";
    EXPECT_EQ(services, 1);
    // The router starts as the object wakes, before any scene script can publish; the push service on Start.
    EXPECT_EQ(pushCalls_, (std::vector<std::string>{"analytics", "start app-id sender", "opened", "received",
                                                    "hide", "end"}));
}

TEST_F(GameStateTest, TheServiceObjectLeavesACoopRoomWhenItGoes) {
    engine_->Frames(2);
    bool left = false;
    GameManagerInitializer::IsInRoom() = [] { return true; };
    GameManagerInitializer::LeaveRoomAndDisconnect() = [&] { left = true; };
    // Must be listening before the object is destroyed, as the expected line is logged from its
    // OnDestroy.
    LogCapture log;
    engine::Destroy(engine::Find("GameManager"));
    // The destruction is carried out as the frame runs; Destroy alone is not enough to see its
    // effects.
    engine_->Frame();
    EXPECT_TRUE(left);
    EXPECT_TRUE(log.HasError({" [ ] OnDestroy : LeaveRoom "}));
}

TEST_F(GameStateTest, GetLevelNumberKeepsALevelChosenInLevelSelection) {
    engine_->Frame();
    PlayerProfile::StageNumber(9);
    auto& begin = engine_->scene().CreateGameObject("BeginGame").AddComponent<BeginGame>();
    // Two different numbers tell the sources apart: 4 is the level chosen by the player and 9 the
    // stage stored in the profile. With the flag set 4 stays, and without it 9 replaces it.
    MasterTracker::LevelNumber = 4;
    MasterTracker::instance->LoadedFromLevelSelection = true;
    begin.GetLevelNumber();
    EXPECT_EQ(MasterTracker::LevelNumber, 4);
    MasterTracker::instance->LoadedFromLevelSelection = false;
    begin.GetLevelNumber();
    EXPECT_EQ(MasterTracker::LevelNumber, 9);
}

TEST(GameConfig, ServiceKeysComeFromTheSettingsFileAndItsWritableCopy) {
    DataFixture fixture;
    fixture.WriteAsset(
        "GameSettings.json",
        R"({"PUSH_APPID": "app", "PUSH_SENDER_ID": "1", "FlurryApiKey": "f", "AmplitudeApiKey": "a"})");
    EXPECT_EQ(GameConfig::PUSH_APPID(), "app");
    EXPECT_EQ(std::string(GameConfig::BundleVersion) + ":" + GameConfig::BundleVersionCode, "1.01:101");

    fixture.WriteData("GameSettings.json", R"({"PUSH_APPID": "override", "FlurryApiKey": 5})");
    // The settings stay in memory once read, so without this the rewritten file would not be
    // noticed.
    GameConfig::Unload();
    LogCapture log;
    EXPECT_EQ(GameConfig::PUSH_APPID(), "override");
    EXPECT_EQ(GameConfig::PUSH_SENDER_ID(), "1");  // absent in the copy: the shipped value
    EXPECT_EQ(GameConfig::FlurryApiKey(), "f");    // not text in the copy: the shipped value
    // Falling back for a missing key or one of the wrong type is silent. Only a file that cannot
    // be parsed, as below, logs an error.
    EXPECT_TRUE(log.errors().empty()) << log.AllErrors();

    // JSON cut off in the middle. The copy is ignored as a whole, so the value goes from
    // "override" back to the shipped "app".
    fixture.WriteData("GameSettings.json", R"({"PUSH_APPID": )");
    GameConfig::Unload();
    EXPECT_EQ(GameConfig::PUSH_APPID(), "app");
    EXPECT_TRUE(log.HasError({"GameSettings.json", "not valid JSON"})) << log.AllErrors();
}

TEST(GameConfig, TheShippedSettingsHoldTheBuildsKeys) {
    DataFixture fixture;
    // Points the asset folder at the real resources while the writable folders stay in the
    // fixture's scratch space, so the test reads the shipped file and writes nothing beside it.
    DataFolders::Override(DataFolders{fixture.dataDir().string(),
                                      std::string(VEXMOOR_SOURCE_DIR) + "/resources",
                                      fixture.filesDir().string()});
    LogCapture log;
    // The ids are checked by length and the other keys for not being empty, so the values
    // themselves do not appear in the test.
    EXPECT_EQ(GameConfig::PUSH_SENDER_ID().size(), 12u);
    EXPECT_EQ(GameConfig::PUSH_APPID().size(), 36u);
    EXPECT_FALSE(GameConfig::FlurryApiKey().empty());
    EXPECT_FALSE(GameConfig::AmplitudeApiKey().empty());
    EXPECT_TRUE(log.errors().empty()) << log.AllErrors();
}
