#pragma once
#include "engine/core/Component.h"

namespace vexmoor {

// The exit gate's picture, from its animator's "Open": shut, or the opening run of the object's
// SpriteFlipbook, held open once it has played.
class GateLook : public engine::Component {
public:
    static constexpr const char* kOpenFlag = "Open";
    static constexpr int kFrames = 4;
    static constexpr float kFps = 8;

    void Start() override;
    void LateUpdate() override;

private:
    bool open_ = false;
};

}  // namespace vexmoor
