#include "engine/anim/AnimationSystem.h"

#include "engine/anim/AnimatedComponent.h"
#include "engine/core/Lifecycle.h"

namespace engine {

void AnimationSystem::Add(AnimatedComponent& component) { components_.emplace_back(component); }

void AnimationSystem::Update(float scaledSeconds, float unscaledSeconds) {
    std::erase_if(components_, [](const auto& ref) { return !ref; });
    // A copy: events may create objects with animators of their own; those start next frame.
    auto snapshot = components_;
    for (auto& ref : snapshot) {
        AnimatedComponent* c = ref.get();
        if (!c || !c->isActiveAndEnabled()) continue;
        CallSafely(*c, "Animate", [&] { c->Tick(scaledSeconds, unscaledSeconds); });
    }
}

}  // namespace engine
