#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Sprite.h"
#include "game/battlefield/TankType.h"
#include "game/enemies/PathGrid.h"

namespace vexmoor {

struct StageRoster;
class Health;

// The battle scene's enemy director: turns the stage's roster into a queue of single tanks and releases
// them through the three enemy spawn points on a timer, never more than four alive at once; gives each its
// band's stats, marks the power-up carrier and clears the stage when the last one is gone.
class AIController : public engine::Component {
public:
    static constexpr float kFirstSpawnDelay = 3;
    static constexpr int kSpawnPoints = 3;
    static constexpr int kBigRosterForDrop = 6;  // from this queue length the carrier is the middle tank
    static constexpr const char* kStageClearedText = "Stage Cleared";
    static constexpr float kGrenadeShake = 0.1f;

    static inline engine::Ref<AIController> instance;

    std::int32_t SmallTankDestroyed = 0, FastTankDestroyed = 0, BigTankDestroyed = 0,
                 ArmoredTankDestroyed = 0;
    std::vector<engine::Ref<engine::GameObject>> EnemySpawnPoints;
    std::vector<engine::Ref<engine::GameObject>> EnemiesInScene;
    std::int32_t SmallTanks = 0, FastTanks = 0, BigTanks = 0, ArmoredTanks = 0;
    engine::Ref<engine::GameObject> tank;
    std::vector<TankType> tankToSpawn;
    std::int32_t TankCounterToSpawn = 0;
    std::int32_t SpawnPointIndex = 0;
    std::int32_t MaxNumberOfActiveEnemy = 4;
    bool AllEnemyTankDestoryed = false;
    std::int32_t EnemySpawnRate = 5;
    std::array<std::int32_t, 3> PowerupTankSpawn{};
    std::vector<TankType> OrderOfTankGroup;
    // Set when a tank strays off the field; each tank's own mark decides its score, this echoes it.
    bool OutofArena = false;
    std::shared_ptr<const engine::Sprite> FourHealthArmoredImage, ThreeHealthArmoredImage,
        TwoHealthArmoredImage, OneHealthArmoredImage;

    // The match's power-up drop at a destroyed carrier's cell; the power-up layer fills it.
    [[nodiscard]] static std::function<void(engine::Vector2Int cell)>& ActivatePowerUp();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // The map generator's roster of the stage just built.
    void SetRoster(const StageRoster& roster);

    void InitalizeEnemy();
    void SpawningTankOrderList();
    void SpawnEnemy();
    // Creates the next tank at the current spawn point from the templates indexed by TankType.
    void Spawn(const std::vector<std::string>& tanks);
    void AssignBehaviour(engine::GameObject& tank);
    void StopInvokeSpawnEnemy();
    void StartInvokeSpawnEnemy();
    int GetActiveEnemyInScene() const;
    void AddActiveEnemyInScene();
    // The grenade: every enemy on the field goes down on behalf of the collector, scoring nothing.
    void DestroyAllTanks(const std::string& playerWhoUsedGrenade);

    // The kind the next spawn takes, and its count lowered: the next queue entry whose kind still has
    // tanks to send, else the first such kind in TankType order; nullopt when none is left. Admission
    // looks at the counts, so the queue alone could run dry or repeat a finished kind.
    std::optional<TankType> TakeNextKind();
    int RemainingTotal() const { return SmallTanks + FastTanks + BigTanks + ArmoredTanks; }
    std::int32_t& RemainingOf(TankType type);

    // The hunters' shared search grid over the current stage's nodes; null before a stage is built.
    PathGrid* Grid();
    // Death's booking of an enemy tank: off the list, scored, marked gone, its power-up dropped.
    void EnemyDestroyed(Health& health);

private:
    void DropDestroyedEnemies();
    void StageCleared();
    std::size_t queueCursor_ = 0;
    bool loggedMissingStats_ = false;
    PathGrid grid_;
};

}  // namespace vexmoor
