#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Sprite.h"

namespace engine {
class GameObject;
class SpriteFlipbook;
}  // namespace engine

namespace vexmoor {

// The battlefield's art is drawn at 16 pixels per cell; one world unit is one cell.
inline constexpr float kPixelsPerCell = 16;

// A shipped sprite ("tanks/player_0_0", under resources/sprites/) at the battlefield's scale; null,
// logged, when missing.
std::shared_ptr<const engine::Sprite> BattleSprite(const std::string& name);
// The frames "<base>_0" … "<base>_<count - 1>" of an animation, at the battlefield's scale.
std::vector<std::shared_ptr<const engine::Sprite>> BattleFrames(const std::string& base, int count);
// Plays those frames on the object's SpriteRenderer at `fps`, from each time the object is enabled.
engine::SpriteFlipbook& Animate(engine::GameObject& object, const std::string& base, int count, float fps,
                                bool loop);

}  // namespace vexmoor
