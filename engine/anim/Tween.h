#pragma once
#include <functional>
#include <memory>

#include "engine/anim/Ease.h"

namespace engine {

class Component;
namespace detail {
struct TweenState;
}

enum class LoopType {
    Restart,  // every cycle runs from the start value to the end value
    Yoyo,     // every other cycle runs back
};

// A weak handle to a running tween. Every call is safe after the tween has ended (it then does nothing),
// so scripts may keep one in a field. Setters return the handle so that they chain.
class Tween {
public:
    Tween() = default;

    Tween& SetEase(Ease ease);
    Tween& SetDelay(float seconds);  // before the first cycle; the start value is read when it ends
    Tween& SetLoops(int cycles, LoopType type = LoopType::Restart);  // -1 runs forever
    Tween& SetUpdate(bool unscaledTime);  // unscaled tweens run on while the time scale is 0
    Tween& OnComplete(std::function<void()> callback);
    // Ties a tween without a target of its own (a getter/setter tween) to a component: it then stops with
    // the component and is found by KillTweens.
    Tween& SetTarget(const Component& target);

    void Pause();
    void Play();
    // Stops the tween. With complete, it first jumps to its end value and runs its completion callback.
    void Kill(bool complete = false);

    bool IsActive() const;   // neither completed nor killed, and its target is alive
    bool IsPlaying() const;  // active and not paused

private:
    friend class TweenManager;
    explicit Tween(std::weak_ptr<detail::TweenState> state) : state_(std::move(state)) {}
    std::shared_ptr<detail::TweenState> Live() const;

    std::weak_ptr<detail::TweenState> state_;
};

}  // namespace engine
