#pragma once
#include <memory>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatedComponent.h"
#include "engine/anim/ClipPlayer.h"

namespace engine {

// Plays clips by name without a state machine: one at a time, from the start, until a clip that does
// not loop reaches its end (its last frame stays). With playAutomatically the default clip starts each
// time the component is enabled.
class Animation final : public AnimatedComponent {
public:
    std::shared_ptr<const AnimationClip> clip;  // the default clip
    bool playAutomatically = true;
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;

    void AddClip(std::shared_ptr<const AnimationClip> clip);  // found by its name
    std::shared_ptr<const AnimationClip> GetClip(std::string_view name) const;

    bool Play();                       // the default clip; false without one
    bool Play(std::string_view name);  // false, logged, when there is no clip of that name
    void Stop();                       // keeps the pose it reached

    bool isPlaying() const { return playing_; }
    bool IsPlaying(std::string_view name) const;

    void Tick(float scaledSeconds, float unscaledSeconds) override;

protected:
    void OnEnable() override;

private:
    bool Start(std::shared_ptr<const AnimationClip> next);

    std::vector<std::shared_ptr<const AnimationClip>> clips_;
    ClipPlayer player_;
    bool playing_ = false;
};

}  // namespace engine
