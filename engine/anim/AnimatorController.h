#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"

namespace engine {

enum class AnimatorParameterType { Bool, Int, Float, Trigger };

// A named parameter and its value when an animator starts.
struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Bool;
    bool defaultBool = false;  // bool and trigger
    int defaultInt = 0;
    float defaultFloat = 0;
};

struct AnimatorCondition {
    enum class Mode {
        IsTrue,  // a bool is true, or a trigger is set (a trigger is consumed when its transition is taken)
        IsFalse,
        Greater,  // int or float against the threshold
        Less,
        Equals,
        NotEqual,
    };
    std::string parameter;
    Mode mode = Mode::IsTrue;
    float threshold = 0;
};

// A way from one state (or from any state) to another, taken as soon as all its conditions hold and,
// with an exit time, once the source state has played that many passes (0.9: nine tenths of the clip).
struct AnimatorTransition {
    std::string from;  // empty: from any state
    std::string to;
    std::vector<AnimatorCondition> conditions;
    std::optional<float> exitTime;
    bool canTransitionToSelf = false;  // for any-state transitions: re-enter the state it already plays

    AnimatorTransition& WhenTrue(std::string parameter);
    AnimatorTransition& WhenFalse(std::string parameter);
    AnimatorTransition& WhenTriggered(std::string trigger) { return WhenTrue(std::move(trigger)); }
    AnimatorTransition& WhenGreater(std::string parameter, float threshold);
    AnimatorTransition& WhenLess(std::string parameter, float threshold);
    AnimatorTransition& WhenEquals(std::string parameter, float value);
    AnimatorTransition& WhenNotEqual(std::string parameter, float value);
    AnimatorTransition& AfterExitTime(float passes);
};

struct AnimatorState {
    std::string name;
    std::shared_ptr<const AnimationClip> clip;  // may be empty: the state then only waits
    float speed = 1;
};

// The state machine an Animator runs: a shared asset, built once and given to any number of animators.
// Transitions switch at once (no blending); the first default state added is where animators start.
class AnimatorController {
public:
    AnimatorController& AddBool(std::string name, bool initial = false);
    AnimatorController& AddInt(std::string name, int initial = 0);
    AnimatorController& AddFloat(std::string name, float initial = 0);
    AnimatorController& AddTrigger(std::string name);

    AnimatorState& AddState(std::string name, std::shared_ptr<const AnimationClip> clip, float speed = 1);
    void SetDefaultState(std::string_view name);
    AnimatorTransition& AddTransition(std::string from, std::string to);
    AnimatorTransition& AddAnyStateTransition(std::string to);

    const std::vector<AnimatorParameter>& parameters() const { return parameters_; }
    const std::vector<AnimatorState>& states() const { return states_; }
    const std::vector<AnimatorTransition>& transitions() const { return transitions_; }
    int defaultState() const { return defaultState_; }  // index into states(); -1 when there are none

    const AnimatorParameter* FindParameter(std::string_view name) const;
    int FindState(std::string_view name) const;  // -1 when unknown

private:
    AnimatorController& AddParameter(AnimatorParameter p);

    std::vector<AnimatorParameter> parameters_;
    std::vector<AnimatorState> states_;
    std::vector<AnimatorTransition> transitions_;
    int defaultState_ = -1;
};

}  // namespace engine
