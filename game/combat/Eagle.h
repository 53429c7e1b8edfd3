#pragma once
#include <functional>
#include <string>

#include "engine/core/Component.h"

namespace vexmoor {

// The base: any shell that touches it loses the stage. Once down it ignores further shells until the
// stage start or a revive stands it up again.
class Eagle : public engine::Component {
public:
    static constexpr float kShake = 0.1f;
    static inline engine::Ref<Eagle> instance;
    // Sets the revive offer's header ("Base Destroyed"); the level-end screen fills it.
    [[nodiscard]] static std::function<void(const std::string&)>& SetReviewHeader();

    bool isDestroyed = false;
    engine::Ref<engine::GameObject> Blast;  // the big explosion played once as the base falls

    void Awake() override { instance = this; }
    void OnDestroy() override;
    void OnCollisionEnter2D(const engine::Collision2D& collision) override;
    void SetDestroyed(bool destroyed);  // the flag and the animator's "isDestroyed"
};

}  // namespace vexmoor
