/*
 * Gives game classes static accessors to callback slots that live in one object attached to the
 * running engine. Each accessor looks that object up again on every call and returns a reference
 * to the slot itself, so the same function serves to install a hook and to call it. A slot is a
 * std::function, and calling an empty one throws std::bad_function_call, so code that calls an
 * optional hook tests it first.
 */
#include "game/GameHooks.h"

#include "engine/core/Engine.h"
#include "game/combat/Eagle.h"
#include "game/combat/Health.h"
#include "game/combat/Movement.h"
#include "game/combat/PlayeMovement.h"
#include "game/combat/WeaponController.h"
#include "game/coop/NetGameManager.h"
#include "game/coop/NetworkView.h"
#include "game/enemies/AIController.h"
#include "game/enemies/Spawner.h"
#include "game/match/GameManagerInitializer.h"
#include "game/scoring/EnemyScore.h"
#include "game/screens/LevelEnd.h"
#include "game/screens/LoadNextLevel.h"
#include "game/screens/MenuScript.h"
#include "game/screens/ScoreCalculation.h"

// The accessors every class declares for its slots, side by side with the object that holds them.
namespace vexmoor {

// The object is found by its type among the engine's attachments. References taken from it belong
// to that engine, so fetch them again instead of keeping them beyond its life.
GameHooks& GameHooks::current() { return engine::Engine::current().attachments().Get<GameHooks>(); }

// Returns the whole group, not one slot, so its members are tested one by one, as MatchSection
// does with DestroyedTanks before calling it.
GameManager::Director& GameManager::director() { return GameHooks::current().director; }
GameManager::Coop& GameManager::coop() { return GameHooks::current().coop; }
std::function<int()>& GameManager::NextLevelNumberToPlay() {
    return GameHooks::current().gameManager.NextLevelNumberToPlay;
}
// Two kinds of "nothing" are possible here: an empty slot means no hook is installed, while
// nullopt is an installed hook's own answer for the given chapter.
std::function<std::optional<int>(int chapter)>& GameManager::ChapterFirstLevel() {
    return GameHooks::current().gameManager.ChapterFirstLevel;
}
std::function<bool(bool cleared)>& GameManager::UpdateChapterInfo() {
    return GameHooks::current().gameManager.UpdateChapterInfo;
}
std::function<int()>& GameManager::FirstLevelNumberToPlay() {
    return GameHooks::current().gameManager.FirstLevelNumberToPlay;
}
std::function<void(bool)>& GameManager::onLevelCompleted() {
    return GameHooks::current().gameManager.onLevelCompleted;
}

std::function<void()>& GameManagerInitializer::InitAnalytics() {
    return GameHooks::current().gameManagerInitializer.InitAnalytics;
}
std::function<bool()>& GameManagerInitializer::IsInRoom() {
    return GameHooks::current().gameManagerInitializer.IsInRoom;
}
std::function<void()>& GameManagerInitializer::LeaveRoomAndDisconnect() {
    return GameHooks::current().gameManagerInitializer.LeaveRoomAndDisconnect;
}

std::function<int()>& PlayeMovement::TutorialStep() {
    return GameHooks::current().playeMovement.TutorialStep;
}
std::function<void()>& PlayeMovement::TutorialStep2() {
    return GameHooks::current().playeMovement.TutorialStep2;
}
std::function<void(PlayeMovement&)>& PlayeMovement::SendPlayerFire() {
    return GameHooks::current().playeMovement.SendPlayerFire;
}
// Separate from PlayeMovement's slot of the same name: setting one leaves the other as it was.
std::function<int()>& WeaponController::TutorialStep() {
    return GameHooks::current().weaponController.TutorialStep;
}
std::function<void()>& WeaponController::TutorialFired() {
    return GameHooks::current().weaponController.TutorialFired;
}
std::function<void(Health&)>& Health::onEnemyDestroyed() {
    return GameHooks::current().health.onEnemyDestroyed;
}
std::function<void()>& Health::TutorialEnemyKilled() {
    return GameHooks::current().health.TutorialEnemyKilled;
}
std::function<void(Health&)>& Health::onCoopPlayerDamaged() {
    return GameHooks::current().health.onCoopPlayerDamaged;
}
std::function<int()>& Movement::TutorialKills() { return GameHooks::current().movement.TutorialKills; }
std::function<void(const std::string&)>& Eagle::SetReviewHeader() {
    return GameHooks::current().eagle.SetReviewHeader;
}

// This is EnemyAI's own Coop struct, kept under enemyAI; installing hooks here does not touch
// GameManager::coop().
EnemyAI::Coop& EnemyAI::coop() { return GameHooks::current().enemyAI.coop; }
EnemyAI::Tutorial& EnemyAI::tutorial() { return GameHooks::current().enemyAI.tutorial; }
std::function<void(Health&)>& EnemyScore::RPC_UpdateEnemyCount() {
    return GameHooks::current().enemyScore.RPC_UpdateEnemyCount;
}
std::function<void(engine::Vector2Int cell)>& AIController::ActivatePowerUp() {
    return GameHooks::current().aiController.ActivatePowerUp;
}
std::function<void(Spawner&)>& Spawner::SpawnEnemy() { return GameHooks::current().spawner.SpawnEnemy; }

std::function<void()>& LoadNextLevel::TutorialPlayGame() {
    return GameHooks::current().loadNextLevel.TutorialPlayGame;
}
std::function<int(const std::string& row, int PlayerID)>& ScoreCalculation::CoopKillCount() {
    return GameHooks::current().scoreCalculation.CoopKillCount;
}
// RegisterGame assigns this one at start-up. The assignment goes through Engine::current(), so an
// engine must already be running by then.
std::function<void()>& MenuScript::SendToTutorial() { return GameHooks::current().menuScript.SendToTutorial; }
std::function<void(LevelEnd&, bool cleared)>& LevelEnd::ShowCoopScoreCard() {
    return GameHooks::current().levelEnd.ShowCoopScoreCard;
}

// The message arrives by const reference, so a hook that needs it after returning has to copy it.
// The same holds for the two NetGameManager slots below.
std::function<void(const net::RemoteCall&)>& NetworkView::onUnknownView() {
    return GameHooks::current().networkView.onUnknownView;
}
std::function<void(const net::Instantiate&)>& NetGameManager::onInstantiate() {
    return GameHooks::current().netGameManager.onInstantiate;
}
std::function<void(const net::Destroy&)>& NetGameManager::onNetworkDestroy() {
    return GameHooks::current().netGameManager.onNetworkDestroy;
}

}  // namespace vexmoor
