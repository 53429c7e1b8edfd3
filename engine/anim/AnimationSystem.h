#pragma once

namespace engine {

// Advances every animator and legacy animation after LateUpdate.
class AnimationSystem {
public:
    void Update(float scaledSeconds, float unscaledSeconds);
};

}  // namespace engine
