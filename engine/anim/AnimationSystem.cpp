#include "engine/anim/AnimationSystem.h"

namespace engine {
void AnimationSystem::Update(float, float) {}
}  // namespace engine
