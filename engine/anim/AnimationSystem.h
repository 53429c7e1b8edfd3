#pragma once
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class AnimatedComponent;

// Advances every animator and legacy animation after LateUpdate, in the order they awoke.
class AnimationSystem {
public:
    void Add(AnimatedComponent& component);
    void Update(float scaledSeconds, float unscaledSeconds);

private:
    std::vector<Ref<AnimatedComponent>> components_;
};

}  // namespace engine
