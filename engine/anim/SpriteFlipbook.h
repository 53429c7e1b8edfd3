#pragma once
#include <cstddef>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Sprite.h"

namespace engine {

// Shows a run of pictures on its object's SpriteRenderer at a fixed rate in game time, from each time it
// is enabled; a run that does not loop holds its last picture.
class SpriteFlipbook : public Component {
public:
    std::vector<std::shared_ptr<const Sprite>> frames;
    float fps = 10;  // pictures per second
    bool loop = true;
    bool hideWhenDone = false;  // a run that does not loop deactivates its object after the last picture

    void OnEnable() override;
    void LateUpdate() override;

    // The picture shown `elapsed` seconds after the start.
    std::size_t FrameAt(double elapsed) const;

    std::unique_ptr<Component> Clone() const override { return std::make_unique<SpriteFlipbook>(*this); }

private:
    void Show(std::size_t frame);

    double startedAt_ = 0;
};

}  // namespace engine
