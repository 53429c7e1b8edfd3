#pragma once
#include <cstddef>
#include <memory>
#include <vector>

#include "engine/anim/Tween.h"
#include "engine/anim/TweenState.h"

namespace engine {

class Component;
class GameObject;

// Runs every tween of the engine once per frame, after delayed calls. Tweens whose target is destroyed
// stop silently. Completion callbacks may start and kill tweens: new ones first move in the next pass.
class TweenManager {
public:
    Tween Add(std::shared_ptr<detail::TweenState> tween);
    void Update(float scaledSeconds, float unscaledSeconds);
    void Clear();  // scene unload: every tween ends without callbacks

    // Stops the tweens that drive the object or any of its components / that drive the component.
    // Returns how many were running.
    int Kill(const GameObject& owner, bool complete);
    int Kill(const Component& target, bool complete);
    // Ends one tween: with complete, at its end value and with its callback.
    void Kill(detail::TweenState& tween, bool complete);

    std::size_t activeCount() const;

private:
    void Advance(detail::TweenState& tween, float seconds);
    void Complete(detail::TweenState& tween);
    template <typename Match>
    int KillWhere(Match&& match, bool complete);

    std::vector<std::shared_ptr<detail::TweenState>> tweens_;
    std::vector<std::shared_ptr<detail::TweenState>> added_;  // started during a pass
    bool updating_ = false;
};

}  // namespace engine
