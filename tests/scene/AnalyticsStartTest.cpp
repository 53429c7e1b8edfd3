#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Objects.h"
#include "engine/script/ScriptRunner.h"
#include "engine/script/Snapshot.h"
#include "game/GameRegistry.h"
#include "game/brenlo/MessageBroker.h"
#include "game/brenlo/analytics/Events.h"
#include "game/data/DataFolders.h"
#include "game/match/GameInitializer.h"
#include "support/AnalyticsFixture.h"
#include "support/TestEngine.h"

using namespace vexmoor;
using namespace vexmoor::brenlo::analytics;

// The long-lived service object, made as the game boots, starts the router once, from the shipped
// settings and keys, before the scene's own scripts wake.
TEST(AnalyticsStart, TheServiceObjectStartsBothShippedProvidersOnceAsTheGameBoots) {
    test::AnalyticsFixture fixture;
    DataFolders::Override(DataFolders{fixture.dataDir().string(),
                                      std::string(VEXMOOR_SOURCE_DIR) + "/resources",
                                      fixture.filesDir().string()});
    bool routerUpOnWaking = false;
    test::TestEngine game([&](engine::Scene&) { routerUpOnWaking = AnalyticsManager::IsInitialized(); });
    RegisterGame(game.engine());
    game.engine().Boot(0);  // the test's own scene again, now as the game boots it
    EXPECT_TRUE(routerUpOnWaking);
    ASSERT_TRUE(AnalyticsManager::IsInitialized());
    EXPECT_NE(engine::Find(GameInitializer::kServiceObjectName), nullptr);
    EXPECT_EQ(AnalyticsManager::Providers().size(), 2u);
    AnalyticsManager::Init();  // a second call changes nothing
    brenlo::MessageBroker::Publish(EventSubscribeMessages::home_play_tap);
    EXPECT_EQ(fixture.ReceivedNames("Flurry"), std::vector<std::string>{"home_play_tap"});
    EXPECT_EQ(fixture.ReceivedNames("Amplitude"), std::vector<std::string>{"home_play_tap"});
    // What the registry added for the whole process goes again, so other tests start clean (its hooks
    // go with the engine).
    engine::ScriptRunner::RemoveCommand("profile");
    engine::ScriptRunner::RemoveCommand("state");
    engine::Snapshot::ResetHooks();
}
