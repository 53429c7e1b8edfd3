#pragma once
#include <set>
#include <string>

#include "engine/anim/AnimationEvent.h"
#include "engine/core/Component.h"

namespace engine {

// Which clock an animator follows.
enum class AnimatorUpdateMode {
    Normal,        // scaled time: stops while the time scale is 0
    UnscaledTime,  // real time: menus that animate while the game is paused
};

// Base of the components the animation system advances once per frame, after LateUpdate.
class AnimatedComponent : public Component {
public:
    // One frame's step, in seconds of each clock.
    virtual void Tick(float scaledSeconds, float unscaledSeconds) = 0;

protected:
    void Awake() override;  // joins the animation system

    // Runs the event on this object's receivers; a missing receiver is logged once per function name.
    // Returns whether this component may go on animating (its object is still active and alive).
    bool FireEvent(const AnimationEvent& event);
    // Logs the message the first time `key` is seen on this component; the game sets flags freely.
    void WarnOnce(const std::string& key, const std::string& message) const;

private:
    mutable std::set<std::string> warned_;
};

}  // namespace engine
