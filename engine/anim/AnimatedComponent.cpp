/*
 * Signs components up with the current engine's animation system and passes their animation events
 * on to the game object's receivers, logging a warning once per key and component.
 */
#include "engine/anim/AnimatedComponent.h"

#include "engine/anim/AnimationEventReceiver.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

void AnimatedComponent::Awake() { Engine::current().animation().Add(*this); }

bool AnimatedComponent::FireEvent(const AnimationEvent& event) {
    Ref<AnimatedComponent> self(this);
    if (DispatchAnimationEvent(gameObject(), event) == 0)
        WarnOnce("event:" + event.function, fmt::format("{} on '{}': no receiver for animation event '{}'",
                                                        TypeName(), name(), event.function));
    // A handler may have destroyed this component, so `self` must be tested first; && then skips
    // the member call.
    return self && isActiveAndEnabled();
}

void AnimatedComponent::WarnOnce(const std::string& key, const std::string& message) const {
    if (warned_.insert(key).second) Log::Warning("{}", message);
}

}  // namespace engine
