#pragma once
#include <functional>
#include <memory>

#include "engine/anim/Ease.h"
#include "engine/anim/Tween.h"
#include "engine/core/Object.h"

namespace engine {

class GameObject;

namespace detail {

// One tween as the manager runs it. Constructors fill in `capture` and `apply`; the handle edits the rest.
struct TweenState {
    std::shared_ptr<Anchor> anchor;     // liveness of the target; null for a tween without one
    const Object* target = nullptr;     // the driven component; compared by KillTweens, never dereferenced
    const GameObject* owner = nullptr;  // the target's game object, likewise

    std::function<void()> capture;     // reads the start value when the delay is over
    std::function<void(float)> apply;  // writes the value for an eased progress (1 is the exact end)

    float duration = 0;  // seconds per cycle
    float delay = 0;     // seconds before the first cycle still to wait
    float elapsed = 0;   // seconds since the first cycle began
    Ease ease = Ease::OutQuad;
    int loops = 1;  // cycles; -1 forever
    LoopType loopType = LoopType::Restart;
    bool unscaled = false;
    std::function<void()> onComplete;

    bool begun = false;
    bool paused = false;
    bool finished = false;  // completed or killed; removed at the end of the manager's pass

    bool TargetAlive() const { return !anchor || anchor->alive; }
    bool Active() const { return !finished && TargetAlive(); }
};

}  // namespace detail
}  // namespace engine
