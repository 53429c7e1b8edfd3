/*
 * Keeps a receiver's handlers as a flat list with one entry per function name, and delivers a clip
 * event to the receivers on one object. Dispatch gathers the receivers first and looks up each
 * handler only when its turn comes, so an earlier handler can still change what a later receiver
 * answers.
 */
#include "engine/anim/AnimationEventReceiver.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Object.h"

namespace engine {

void AnimationEventHandlers::On(std::string function, Handler handler) {
    for (auto& [name, h] : handlers_)
        if (name == function) {
            h = std::move(handler);
            return;
        }
    handlers_.emplace_back(std::move(function), std::move(handler));
}

void AnimationEventHandlers::Off(std::string_view function) {
    std::erase_if(handlers_, [&](const auto& entry) { return entry.first == function; });
}

// The pointer leads into the handler list, so a later On or Off may invalidate it. Dispatch copies
// the handler before the call for that reason.
const AnimationEventHandlers::Handler* AnimationEventHandlers::Find(std::string_view function) const {
    for (const auto& [name, h] : handlers_)
        if (name == function) return &h;
    return nullptr;
}

int DispatchAnimationEvent(GameObject& object, const AnimationEvent& event) {
    // Refs: a handler may destroy components (deferred) or add new ones; the new ones wait for the next
    // event.
    std::vector<Ref<Component>> receivers;
    for (const auto& c : object.components())
        if (dynamic_cast<const AnimationEventReceiver*>(c.get())) receivers.emplace_back(c.get());
    int ran = 0;
    for (auto& ref : receivers) {
        Component* c = ref.get();
        // Null when the component has gone since the list was gathered.
        if (!c) continue;
        const auto* handler =
            dynamic_cast<AnimationEventReceiver*>(c)->animationEvents().Find(event.function);
        if (!handler) continue;
        auto call = *handler;  // the handler may replace itself
        CallSafely(*c, event.function.c_str(), [&] { call(event); });
        ++ran;
    }
    return ran;
}

}  // namespace engine
