#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/anim/AnimationEvent.h"
#include "engine/core/Log.h"

namespace engine {

class GameObject;
class AnimationEventReceiver;

// The animation events a script answers, by function name. Registering a name again replaces its handler.
class AnimationEventHandlers {
public:
    using Handler = std::function<void(const AnimationEvent&)>;

    explicit AnimationEventHandlers(AnimationEventReceiver& owner) : owner_(&owner) {}

    // A member function of the script that owns these handlers: events.On("SpawnTank", &Spawner::SpawnTank).
    template <typename C>
    void On(std::string function, void (C::*method)()) {
        if (C* self = Owner<C>(function))
            On(std::move(function), [self, method](const AnimationEvent&) { (self->*method)(); });
    }
    template <typename C>
    void On(std::string function, void (C::*method)(const AnimationEvent&)) {
        if (C* self = Owner<C>(function))
            On(std::move(function), [self, method](const AnimationEvent& e) { (self->*method)(e); });
    }
    void On(std::string function, Handler handler);
    void Off(std::string_view function);

    const Handler* Find(std::string_view function) const;

private:
    template <typename C>
    C* Owner(const std::string& function) const {
        auto* self = dynamic_cast<C*>(owner_);
        if (!self) Log::Error("animation event '{}': the method's class is not the receiver's", function);
        return self;
    }

    AnimationEventReceiver* owner_;
    std::vector<std::pair<std::string, Handler>> handlers_;
};

// Mixed into a script (next to Component) to receive animation events on its object:
//
//   class Spawner : public Component, public AnimationEventReceiver {
//       void Awake() override { events.On("SpawnTank", &Spawner::SpawnTank); }
//   };
class AnimationEventReceiver {
public:
    AnimationEventReceiver() = default;
    AnimationEventReceiver(const AnimationEventReceiver&) = delete;
    AnimationEventReceiver& operator=(const AnimationEventReceiver&) = delete;
    virtual ~AnimationEventReceiver() = default;

    const AnimationEventHandlers& animationEvents() const { return events; }

protected:
    AnimationEventHandlers events{*this};
};

// Runs the event's handlers on every component of the object that registered its function, each guarded
// like any script callback. Returns how many ran.
int DispatchAnimationEvent(GameObject& object, const AnimationEvent& event);

}  // namespace engine
