/*
 * Builds the state machine as flat lists of parameters, states and transitions and finds entries
 * by scanning for their names. Names are unique within parameters and within states, and nothing
 * is removed, so an index stays valid once given out. Transitions keep plain names that are not
 * checked here, so they may be added before the states and parameters they mention; an Animator
 * resolves them while it runs.
 */
#include "engine/anim/AnimatorController.h"

#include "engine/core/Log.h"

namespace engine {

// Conditions add up, and an animator wants all of them: WhenTrue("run") followed by
// WhenGreater("speed", 3) needs both.
AnimatorTransition& AnimatorTransition::WhenTrue(std::string parameter) {
    conditions.push_back({std::move(parameter), AnimatorCondition::Mode::IsTrue, 0});
    return *this;
}
AnimatorTransition& AnimatorTransition::WhenFalse(std::string parameter) {
    conditions.push_back({std::move(parameter), AnimatorCondition::Mode::IsFalse, 0});
    return *this;
}
AnimatorTransition& AnimatorTransition::WhenGreater(std::string parameter, float threshold) {
    conditions.push_back({std::move(parameter), AnimatorCondition::Mode::Greater, threshold});
    return *this;
}
AnimatorTransition& AnimatorTransition::WhenLess(std::string parameter, float threshold) {
    conditions.push_back({std::move(parameter), AnimatorCondition::Mode::Less, threshold});
    return *this;
}
AnimatorTransition& AnimatorTransition::WhenEquals(std::string parameter, float value) {
    conditions.push_back({std::move(parameter), AnimatorCondition::Mode::Equals, value});
    return *this;
}
AnimatorTransition& AnimatorTransition::WhenNotEqual(std::string parameter, float value) {
    conditions.push_back({std::move(parameter), AnimatorCondition::Mode::NotEqual, value});
    return *this;
}
// Unlike the conditions, a second call replaces the first.
AnimatorTransition& AnimatorTransition::AfterExitTime(float passes) {
    exitTime = passes;
    return *this;
}

// Animators address their values by position in this list, so a duplicate must leave the list as
// it is.
AnimatorController& AnimatorController::AddParameter(AnimatorParameter p) {
    if (FindParameter(p.name)) {
        Log::Error("animator controller: parameter '{}' is defined twice; the first one stays", p.name);
        return *this;
    }
    parameters_.push_back(std::move(p));
    return *this;
}

AnimatorController& AnimatorController::AddBool(std::string name, bool initial) {
    // The last three values are the bool, int and float defaults; only the one matching the type
    // is used.
    return AddParameter({std::move(name), AnimatorParameterType::Bool, initial, 0, 0});
}
AnimatorController& AnimatorController::AddInt(std::string name, int initial) {
    return AddParameter({std::move(name), AnimatorParameterType::Int, false, initial, 0});
}
AnimatorController& AnimatorController::AddFloat(std::string name, float initial) {
    return AddParameter({std::move(name), AnimatorParameterType::Float, false, 0, initial});
}
AnimatorController& AnimatorController::AddTrigger(std::string name) {
    return AddParameter({std::move(name), AnimatorParameterType::Trigger, false, 0, 0});
}

AnimatorState& AnimatorController::AddState(std::string name, std::shared_ptr<const AnimationClip> clip,
                                            float speed) {
    if (int existing = FindState(name); existing >= 0) {
        Log::Error("animator controller: state '{}' is defined twice; the second replaces the first", name);
        // Overwritten in place to keep the index, so the default state still points to the right
        // entry. References returned earlier for this state now see the new contents.
        states_[existing] = {std::move(name), std::move(clip), speed};
        return states_[existing];
    }
    states_.push_back({std::move(name), std::move(clip), speed});
    // Still negative only if no state was there before, so the one just added is at index 0.
    if (defaultState_ < 0) defaultState_ = 0;
    return states_.back();
}

// The state must already be added; an unknown name leaves the previous default in force.
void AnimatorController::SetDefaultState(std::string_view name) {
    int index = FindState(name);
    if (index < 0) {
        Log::Error("animator controller: no state '{}' to start in", name);
        return;
    }
    defaultState_ = index;
}

AnimatorTransition& AnimatorController::AddTransition(std::string from, std::string to) {
    transitions_.push_back({std::move(from), std::move(to), {}, std::nullopt, false});
    // The reference points into a vector that may move when it grows, so finish the chained
    // conditions before adding another transition. The same goes for the reference from AddState.
    return transitions_.back();
}

AnimatorTransition& AnimatorController::AddAnyStateTransition(std::string to) {
    return AddTransition("", std::move(to));
}

const AnimatorParameter* AnimatorController::FindParameter(std::string_view name) const {
    for (const auto& p : parameters_)
        if (p.name == name) return &p;
    return nullptr;
}

// An index, unlike a pointer, survives later additions to the list.
int AnimatorController::FindState(std::string_view name) const {
    for (std::size_t i = 0; i < states_.size(); ++i)
        if (states_[i].name == name) return static_cast<int>(i);
    return -1;
}

}  // namespace engine
