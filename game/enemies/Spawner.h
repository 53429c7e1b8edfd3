#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace vexmoor {

// A spawn point. While its animator's "Spawning" flag is up it plays the spawn animation, whose end
// creates the tank: the player's, dropped in at this point, or the enemy director's next one.
class Spawner : public engine::Component {
public:
    static constexpr const char* kSpawningFlag = "Spawning";
    static constexpr float kSpawnSeconds = 0.8f;  // two turns of the four-frame sparkle
    static constexpr float kDropSeconds = 0.5f;

    static inline engine::Ref<Spawner> instance;
    // An enemy spawner's end of animation: the director creates its next tank here.
    [[nodiscard]] static std::function<void(Spawner&)>& SpawnEnemy();

    std::vector<std::string> tanks;  // templates (prefab names)
    engine::Ref<engine::GameObject> tank;
    bool isPlayer = false;
    std::string SmallTank, FastTank, BigTank, ArmoredTank;
    std::vector<engine::Vector2Int> SpawnPointLocation;
    bool CanSpawn = true;
    // The sparkle that warns of the tank to come: shown while the spawn animation runs.
    engine::Ref<engine::GameObject> Sparkle;

    void Awake() override { instance = this; }
    void Start() override;
    void Update() override;

    void StartSpawning();
    void SpawnNewTank();  // the animation ends: "Spawning" off, and no tank comes of it any more
    // True when no player's tank and no enemy tank on the field covers a cell of SpawnPointLocation.
    bool isSpawnPointLocationEmpty();

private:
    bool animating_ = false;
};

}  // namespace vexmoor
