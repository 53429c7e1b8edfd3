/*
 * Picks the tank's sprite each frame from the animator's level and movement flag. Frames are
 * cached per picture set and reloaded when the name changes.
 */
#include "game/combat/PlayerTankLook.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "engine/render/SpriteRenderer.h"
#include "game/scenes/BattleSprites.h"

namespace vexmoor {

void PlayerTankLook::Load() {
    for (std::size_t level = 0; level < frames_.size(); ++level)
        for (std::size_t f = 0; f < frames_[level].size(); ++f)
            frames_[level][f] =
                BattleSprite(pictures + "_" + std::to_string(level) + "_" + std::to_string(f));
    loaded_ = pictures;
}

std::shared_ptr<const engine::Sprite> PlayerTankLook::PictureFor(int level, bool moving, double seconds) {
    if (loaded_ != pictures) Load();
    // Alternates two frames, each for an eighth of a second: 0.3 s gives 2.4, remainder 0.4, frame
    // 0; 0.4 s gives 3.2, remainder 1.2, frame 1.
    const auto tread = moving ? static_cast<std::size_t>(std::fmod(seconds * kTreadFps, 2.0)) : 0;
    return frames_[static_cast<std::size_t>(std::clamp(level, 0, kLevels - 1))][tread];
}

void PlayerTankLook::LateUpdate() {
    auto* animator = GetComponent<engine::Animator>();
    auto* renderer = GetComponent<engine::SpriteRenderer>();
    if (!animator || !renderer) return;
    auto picture =
        PictureFor(animator->GetInteger("TankLevel"), animator->GetBool("IsMoving"), engine::Time::time());
    // A missing picture leaves the previous sprite in place.
    if (picture && picture != shown_) {
        renderer->SetSprite(picture);
        shown_ = std::move(picture);
    }
}

}  // namespace vexmoor
