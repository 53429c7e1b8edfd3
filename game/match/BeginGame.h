#pragma once
#include <functional>
#include <vector>

#include "engine/core/Component.h"

namespace vexmoor {

// A small object of the battle scene whose operations buttons and animation events start.
class BeginGame : public engine::Component {
public:
    static constexpr const char* kTankTag = "Tank";

    static inline engine::Ref<BeginGame> instance;

    engine::Ref<engine::GameObject> StageNumberText;
    std::vector<engine::Ref<engine::GameObject>> ObjectToBeDestroyedOnReload;
    // The match controller's stage start; set by the battle scene.
    std::function<void()> StartStage;

    void Awake() override { instance = this; }
    void OnDestroy() override;

    void BeginGameFromGameManager();
    // Destroys the root of every tank body (the tagged object sits under it).
    void ResetTanks();
    // A campaign stage not opened from level selection starts at the profile's stage.
    void GetLevelNumber();
};

}  // namespace vexmoor
