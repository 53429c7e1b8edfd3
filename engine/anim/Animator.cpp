/*
 * Runs a controller by index: state_ is a position in its state list, values_ follows its
 * parameter list, and the player holds the clip time. Setters, getters, Play and Tick go through
 * Bind first, so a newly assigned controller takes effect at the next such call and parameters can
 * be set before the first step. Enter, Holds and NextTransition do not bind and rely on their
 * caller for it. Event handlers run in the middle of Tick and may call back into this object, so
 * Tick checks its footing again after them.
 */
#include "engine/anim/Animator.h"

#include <fmt/format.h>

#include "engine/core/GameObject.h"

namespace engine {
namespace {

const char* KindName(AnimatorParameterType t) {
    switch (t) {
        case AnimatorParameterType::Bool:
            return "bool";
        case AnimatorParameterType::Int:
            return "int";
        case AnimatorParameterType::Float:
            return "float";
        case AnimatorParameterType::Trigger:
            return "trigger";
    }
    return "?";
}

// A state without a clip is over as soon as it begins, so exit-time transitions leave it at once.
const std::shared_ptr<const AnimationClip>& EmptyClip() {
    static const auto clip = std::make_shared<const AnimationClip>(AnimationClip{"", 0, false, {}, {}, {}});
    return clip;
}

// currentStateName returns a reference, so its answer without a state needs a string that outlives
// the call.
const std::string kNoState;

}  // namespace

// Compares addresses to notice a changed controller. keepAlive_ holds the bound one, so its
// address cannot be reused by a new controller and its lists stay valid after a script reassigns
// the field. Defaults are copied once per binding, so the parameters must be complete by then. A
// controller without states still gets its values, but the result is false.
bool Animator::Bind() const {
    if (controller.get() == bound_) return bound_ && bound_->defaultState() >= 0;
    bound_ = controller.get();
    keepAlive_ = controller;
    values_.clear();
    state_ = -1;
    // Besides dropping the clip, this ends an event loop the player may be in the middle of.
    player_.Stop();
    if (!bound_) return false;
    for (const auto& p : bound_->parameters())
        values_.push_back({p.defaultBool, p.defaultInt, p.defaultFloat});
    return bound_->defaultState() >= 0;
}

// Returns the live value slot, or null after a warning. The slot lies in values_, so it must not
// be kept past the next rebind. Callers treat null as "do nothing" or as a false or zero result.
Animator::Value* Animator::Find(std::string_view name, AnimatorParameterType type,
                                const char* operation) const {
    Bind();
    if (!bound_) {
        WarnOnce(std::string("no-controller:") += name,
                 fmt::format("Animator on '{}' has no controller: {}(\"{}\") ignored", this->name(),
                             operation, name));
        return nullptr;
    }
    const auto& params = bound_->parameters();
    for (std::size_t i = 0; i < params.size(); ++i) {
        if (params[i].name != name) continue;
        // The first letter of the operation tells reading from writing: on a trigger, GetBool is
        // accepted while SetBool is refused with a warning. Renaming these operation strings can
        // therefore change behaviour.
        bool fits = params[i].type == type || (type == AnimatorParameterType::Bool &&
                                               params[i].type == AnimatorParameterType::Trigger &&
                                               operation[0] == 'G');  // GetBool reads a trigger's state
        if (!fits) {
            WarnOnce(std::string("type:") += name,
                     fmt::format("Animator on '{}': parameter '{}' is a {}, {} ignored", this->name(), name,
                                 KindName(params[i].type), operation));
            return nullptr;
        }
        return &values_[i];
    }
    WarnOnce(std::string("unknown:") += name,
             fmt::format("Animator on '{}': no parameter '{}', {} ignored", this->name(), name, operation));
    return nullptr;
}

void Animator::SetBool(std::string_view name, bool value) {
    if (auto* v = Find(name, AnimatorParameterType::Bool, "SetBool")) v->b = value;
}
bool Animator::GetBool(std::string_view name) const {
    auto* v = Find(name, AnimatorParameterType::Bool, "GetBool");
    return v && v->b;
}
void Animator::SetInteger(std::string_view name, int value) {
    if (auto* v = Find(name, AnimatorParameterType::Int, "SetInteger")) v->i = value;
}
int Animator::GetInteger(std::string_view name) const {
    auto* v = Find(name, AnimatorParameterType::Int, "GetInteger");
    return v ? v->i : 0;
}
void Animator::SetFloat(std::string_view name, float value) {
    if (auto* v = Find(name, AnimatorParameterType::Float, "SetFloat")) v->f = value;
}
float Animator::GetFloat(std::string_view name) const {
    auto* v = Find(name, AnimatorParameterType::Float, "GetFloat");
    return v ? v->f : 0.0f;
}
void Animator::SetTrigger(std::string_view name) {
    if (auto* v = Find(name, AnimatorParameterType::Trigger, "SetTrigger")) v->b = true;
}
void Animator::ResetTrigger(std::string_view name) {
    if (auto* v = Find(name, AnimatorParameterType::Trigger, "ResetTrigger")) v->b = false;
}

// Takes effect within the call and ignores transitions and their conditions. Playing the current
// state restarts it. From an event handler, it also drops the old clip's events still due in that
// step.
void Animator::Play(std::string_view stateName) {
    if (!Bind()) {
        WarnOnce(std::string("play:") += stateName,
                 fmt::format("Animator on '{}' has no controller: Play(\"{}\") ignored", name(), stateName));
        return;
    }
    int index = bound_->FindState(stateName);
    if (index < 0) {
        WarnOnce(std::string("play:") += stateName,
                 fmt::format("Animator on '{}': no state '{}' to play", name(), stateName));
        return;
    }
    Enter(index);
}

const std::string& Animator::currentStateName() const {
    if (!Bind()) return kNoState;
    int state = state_ >= 0 ? state_ : bound_->defaultState();  // it starts there with its first step
    return bound_->states()[static_cast<std::size_t>(state)].name;
}

float Animator::normalizedTime() const { return player_.normalizedTime(); }

// Needs a bound controller and a valid index. The player always gets a clip, so the sampling below
// has one to work on even in a state that has none.
void Animator::Enter(int state) {
    state_ = state;
    const auto& clip = bound_->states()[static_cast<std::size_t>(state)].clip;
    player_.Start(clip ? clip : EmptyClip());
    // The first frame shows at once; its events fire with the next step.
    player_.clip()->Sample(gameObject(), 0);
}

bool Animator::Holds(const AnimatorCondition& c) {
    const auto& params = bound_->parameters();
    for (std::size_t i = 0; i < params.size(); ++i) {
        if (params[i].name != c.parameter) continue;
        const Value& v = values_[i];
        // Both readings are prepared because a condition's mode need not match the parameter's
        // type. An int of 2 passes IsTrue and an int of 0 passes IsFalse. A bool or trigger keeps
        // its number at 0, whatever its flag.
        float number = params[i].type == AnimatorParameterType::Float ? v.f : static_cast<float>(v.i);
        bool flag =
            params[i].type == AnimatorParameterType::Bool || params[i].type == AnimatorParameterType::Trigger
                ? v.b
                : number != 0;
        switch (c.mode) {
            case AnimatorCondition::Mode::IsTrue:
                return flag;
            case AnimatorCondition::Mode::IsFalse:
                return !flag;
            case AnimatorCondition::Mode::Greater:
                return number > c.threshold;
            case AnimatorCondition::Mode::Less:
                return number < c.threshold;
            case AnimatorCondition::Mode::Equals:
                // An exact comparison, for floats too.
                return number == c.threshold;
            case AnimatorCondition::Mode::NotEqual:
                return number != c.threshold;
        }
    }
    WarnOnce("condition:" + c.parameter,
             fmt::format("Animator on '{}': a transition tests unknown parameter '{}'", name(), c.parameter));
    // An unknown parameter blocks the transition, even under IsFalse or NotEqual.
    return false;
}

// The first ready transition in the order they were added wins, within the any-state group and
// then within the current state's own. One with neither conditions nor exit time is ready at once.
const AnimatorTransition* Animator::NextTransition() {
    const std::string& current = bound_->states()[static_cast<std::size_t>(state_)].name;
    auto ready = [&](const AnimatorTransition& t) {
        // The time counts whole passes and does not wrap. With a 2 second looping clip and an exit
        // time of 0.9, this passes from 1.8 seconds on and stays passed in later loops.
        if (t.exitTime && player_.normalizedTime() < *t.exitTime) return false;
        for (const auto& c : t.conditions)
            if (!Holds(c)) return false;
        // Checked before the transition is chosen, so Tick can hand the index to Enter untested
        // and no trigger is spent on a move that cannot happen.
        if (bound_->FindState(t.to) < 0) {
            WarnOnce("to:" + t.to,
                     fmt::format("Animator on '{}': a transition leads to unknown state '{}'", name(), t.to));
            return false;
        }
        return true;
    };
    // Without the test against the current state, a bool that stays true would restart its target
    // on each step.
    for (const auto& t : bound_->transitions())
        if (t.from.empty() && (t.canTransitionToSelf || t.to != current) && ready(t)) return &t;
    for (const auto& t : bound_->transitions())
        if (t.from == current && ready(t)) return &t;
    return nullptr;
}

// Takes at most one transition a step, so a chain of ready transitions needs several steps.
void Animator::Tick(float scaledSeconds, float unscaledSeconds) {
    if (!Bind()) return;
    if (state_ < 0) Enter(bound_->defaultState());
    const auto& state = bound_->states()[static_cast<std::size_t>(state_)];
    // Worked out before the clip advances, since a handler may switch state or controller.
    // Example: 0.02 seconds at speed 2 in a state of speed 0.5 gives 0.02. A negative product
    // counts as zero in the player.
    float seconds = (updateMode == AnimatorUpdateMode::UnscaledTime ? unscaledSeconds : scaledSeconds) *
                    speed * state.speed;
    player_.Advance(seconds, gameObject(), [this](const AnimationEvent& e) { return FireEvent(e); });
    // A handler may have deactivated or destroyed the object, or changed the controller.
    if (!isActiveAndEnabled() || !Bind() || state_ < 0) return;
    // Looks from the state the events left behind, which is a new one at time 0 if a handler
    // called Play.
    const AnimatorTransition* next = NextTransition();
    if (!next) return;
    // Clears only triggers that the taken transition tests; others stay set for later steps. The
    // pointer difference gives the parameter's index, which is also its index in values_.
    for (const auto& c : next->conditions)
        if (const auto* p = bound_->FindParameter(c.parameter);
            p && p->type == AnimatorParameterType::Trigger)
            values_[static_cast<std::size_t>(p - bound_->parameters().data())].b = false;  // consumed
    Enter(bound_->FindState(next->to));
}

// With keepStateOnDisable the values, state and clip time all survive, and playback goes on from
// there.
void Animator::OnDisable() {
    if (keepStateOnDisable) return;
    bound_ = nullptr;  // the next touch starts over from the controller's defaults
    keepAlive_.reset();
    values_.clear();
    state_ = -1;
    player_.Stop();
}

}  // namespace engine
