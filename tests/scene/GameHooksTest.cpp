// The slots the game's layers fill in each other belong to the running engine: what one run filled is
// gone for the next, whichever test ran before.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <vector>

#include "engine/script/ScriptRunner.h"
#include "engine/script/Snapshot.h"
#include "game/GameRegistry.h"
#include "game/ProcessState.h"
#include "game/combat/Health.h"
#include "game/coop/NetworkView.h"
#include "game/enemies/EnemyAI.h"
#include "game/match/GameManager.h"
#include "game/match/GameManagerInitializer.h"
#include "game/screens/MenuScript.h"
#include "support/TestEngine.h"

namespace vexmoor {
namespace {

using test::TestEngine;

struct Slot {
    const char* name;
    std::function<void()> fill;
    std::function<bool()> filled;
};

// One of each shape: a member of a group, a group, a single slot, and the ones the registry fills.
std::vector<Slot> Slots() {
    return {
        {"GameManager::coop", [] { GameManager::coop().RPC_LevelCompleted = [](bool) {}; },
         [] { return bool(GameManager::coop().RPC_LevelCompleted); }},
        {"GameManager::director", [] { GameManager::director().InitalizeEnemy = [] {}; },
         [] { return bool(GameManager::director().InitalizeEnemy); }},
        {"EnemyAI::tutorial", [] { EnemyAI::tutorial().can_enemy_fire = [] { return true; }; },
         [] { return bool(EnemyAI::tutorial().can_enemy_fire); }},
        {"Health::onEnemyDestroyed", [] { Health::onEnemyDestroyed() = [](Health&) {}; },
         [] { return bool(Health::onEnemyDestroyed()); }},
        {"NetworkView::onUnknownView", [] { NetworkView::onUnknownView() = [](const net::RemoteCall&) {}; },
         [] { return bool(NetworkView::onUnknownView()); }},
        {"the registry's", [] { RegisterGame(engine::Engine::current()); },
         [] { return MenuScript::SendToTutorial() && GameManagerInitializer::InitAnalytics(); }},
    };
}

TEST(GameHooks, AHookFilledUnderOneEngineIsEmptyUnderTheNext) {
    for (const Slot& slot : Slots()) {
        SCOPED_TRACE(slot.name);
        {
            TestEngine first;
            slot.fill();
            ResetProcessState();  // a "restart" within a run starts the data over, not the engine's hooks
            EXPECT_TRUE(slot.filled());
        }
        TestEngine next;
        EXPECT_FALSE(slot.filled());
    }
    // The registry's script commands and snapshot sections are the process's, not the engine's.
    for (const char* command : {"profile", "state", "rooms"})
        engine::ScriptRunner::RemoveCommand(command);
    engine::Snapshot::ResetHooks();
}

TEST(GameHooks, WithNoEngineRunningASlotAccessThrows) {
    for (const Slot& slot : Slots()) {
        SCOPED_TRACE(slot.name);
        EXPECT_THROW(slot.filled(), std::logic_error);
    }
}

}  // namespace
}  // namespace vexmoor
