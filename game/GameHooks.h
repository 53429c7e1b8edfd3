#pragma once
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Math.h"
#include "game/enemies/EnemyAI.h"
#include "game/match/GameManager.h"

namespace net {
struct Destroy;
struct Instantiate;
struct RemoteCall;
}  // namespace net

namespace vexmoor {

class Health;
class LevelEnd;
class PlayeMovement;
class Spawner;

// Every slot through which one layer of the game plugs into another, grouped by the class that calls it,
// in one object the running engine owns: a new engine starts with all of them empty, and an empty slot
// leaves single player complete.
// Game code reaches each slot through its class's accessor of the same name (GameManager::coop(),
// MenuScript::SendToTutorial(), ...), which reads this object of the running engine; with no engine
// running an accessor throws std::logic_error, as Engine::current() does.
struct GameHooks {
    GameManager::Director director;
    GameManager::Coop coop;
    struct {
        std::function<int()> NextLevelNumberToPlay;
        std::function<std::optional<int>(int chapter)> ChapterFirstLevel;
        std::function<bool(bool cleared)> UpdateChapterInfo;
        std::function<int()> FirstLevelNumberToPlay;
        std::function<void(bool)> onLevelCompleted;
    } gameManager;
    struct {
        std::function<void()> InitAnalytics;
        std::function<bool()> IsInRoom;
        std::function<void()> LeaveRoomAndDisconnect;
    } gameManagerInitializer;
    struct {
        std::function<int()> TutorialStep;
        std::function<void()> TutorialStep2;
        std::function<void(PlayeMovement&)> SendPlayerFire;
    } playeMovement;
    struct {
        std::function<int()> TutorialStep;
        std::function<void()> TutorialFired;
    } weaponController;
    struct {
        std::function<void(Health&)> onEnemyDestroyed;
        std::function<void()> TutorialEnemyKilled;
        std::function<void(Health&)> onCoopPlayerDamaged;
    } health;
    struct {
        std::function<int()> TutorialKills;
    } movement;
    struct {
        std::function<void(const std::string&)> SetReviewHeader;
    } eagle;
    struct {
        EnemyAI::Coop coop;
        EnemyAI::Tutorial tutorial;
    } enemyAI;
    struct {
        std::function<void(Health&)> RPC_UpdateEnemyCount;
    } enemyScore;
    struct {
        std::function<void(engine::Vector2Int cell)> ActivatePowerUp;
    } aiController;
    struct {
        std::function<void(Spawner&)> SpawnEnemy;
    } spawner;
    struct {
        std::function<void()> TutorialPlayGame;
    } loadNextLevel;
    struct {
        std::function<int(const std::string& row, int PlayerID)> CoopKillCount;
    } scoreCalculation;
    struct {
        std::function<void()> SendToTutorial;
    } menuScript;
    struct {
        std::function<void(LevelEnd&, bool cleared)> ShowCoopScoreCard;
    } levelEnd;
    struct {
        std::function<void(const net::RemoteCall&)> onUnknownView;
    } networkView;
    struct {
        std::function<void(const net::Instantiate&)> onInstantiate;
        std::function<void(const net::Destroy&)> onNetworkDestroy;
    } netGameManager;

    // The running engine's; throws std::logic_error when none runs.
    static GameHooks& current();
};

}  // namespace vexmoor
