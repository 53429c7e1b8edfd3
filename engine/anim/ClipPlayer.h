#pragma once
#include <functional>
#include <memory>

#include "engine/anim/AnimationClip.h"

namespace engine {

class GameObject;

// Plays one clip on an object: keeps its time, samples it and fires its events. Used by Animator and
// Animation. An event fires once per pass over it, also when one long step covers it or several passes.
class ClipPlayer {
public:
    // `fire` runs one event; it returns false when the object can no longer be animated (it was
    // deactivated or destroyed), and the rest of the step's events are dropped.
    using Fire = std::function<bool(const AnimationEvent&)>;

    void Start(std::shared_ptr<const AnimationClip> clip);  // from time 0; events at 0 fire on the next step
    void Stop();

    // Moves `seconds` on (0 or more), sets the clip's properties for the new time, then fires the events
    // passed on the way in time order. Stops early if a handler starts or stops playback.
    void Advance(float seconds, GameObject& root, const Fire& fire);

    const AnimationClip* clip() const { return clip_.get(); }
    float time() const { return time_; }  // seconds since the start, over every pass
    float normalizedTime() const;         // passes so far: 2.5 is half way through the third
    bool atEnd() const;                   // a clip that does not loop has played to its end

private:
    std::shared_ptr<const AnimationClip> clip_;
    float time_ = 0;
    bool fromStart_ = false;  // the next step also fires events at exactly the start time
    unsigned generation_ = 0;
};

}  // namespace engine
