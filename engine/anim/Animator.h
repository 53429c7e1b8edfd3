#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatedComponent.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/ClipPlayer.h"

namespace engine {

// Runs an AnimatorController on its object: holds the parameter values, plays the current state's clip
// and takes transitions. Setting a parameter that the controller does not have (or on an animator
// without one) is logged once per name and otherwise ignored, as scripts set flags freely.
//
// A step: the current clip moves on (properties, then events), then the first transition whose
// conditions hold is taken, any-state transitions first. Deactivating the object resets the parameters
// and the state unless keepStateOnDisable is set.
class Animator final : public AnimatedComponent {
public:
    std::shared_ptr<const AnimatorController> controller;
    float speed = 1;
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
    bool keepStateOnDisable = false;

    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);

    // Switches to the state at once, from its start; an unknown name is logged and ignored.
    void Play(std::string_view stateName);

    const std::string& currentStateName() const;  // empty until the animator has a controller with states
    bool IsInState(std::string_view stateName) const {
        return !currentStateName().empty() && currentStateName() == stateName;
    }
    float normalizedTime() const;  // passes of the current state's clip so far

    void Tick(float scaledSeconds, float unscaledSeconds) override;

protected:
    void OnDisable() override;

private:
    struct Value {
        bool b = false;
        int i = 0;
        float f = 0;
    };

    bool Bind() const;  // (re)starts on the current controller; false without a usable one
    Value* Find(std::string_view name, AnimatorParameterType type, const char* operation) const;
    void Enter(int state);
    const AnimatorTransition* NextTransition();
    bool Holds(const AnimatorCondition& condition);

    // The state the controller is bound to; rebuilt when the controller changes (hence mutable: a Get may
    // be the first touch).
    mutable const AnimatorController* bound_ = nullptr;
    mutable std::shared_ptr<const AnimatorController> keepAlive_;
    mutable std::vector<Value> values_;  // parallel to the controller's parameters
    mutable int state_ = -1;
    mutable ClipPlayer player_;
};

}  // namespace engine
