#pragma once

namespace engine {

// Runs every tween of the engine.
class TweenManager {
public:
    void Update(float scaledSeconds, float unscaledSeconds);
    void Clear();
};

}  // namespace engine
