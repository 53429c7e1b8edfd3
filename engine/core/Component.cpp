/*
 * Holds the parts of a component that need its owner or the running engine. Name, tag and
 * transform are read from the game object, while delayed calls and routines are handed to the
 * engine's schedulers with this component as their owner. The owner pointer starts out null, so
 * these accessors work only once the component is attached.
 */
#include "engine/core/Component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {

Transform& Component::transform() const { return gameObject_->transform(); }
const std::string& Component::name() const { return gameObject_->name(); }
const std::string& Component::tag() const { return gameObject_->tag(); }
bool Component::CompareTag(std::string_view tag) const { return gameObject_->CompareTag(tag); }

bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroying_ && gameObject_->activeInHierarchy();
}

// OnEnable and OnDisable strictly alternate through onEnableCalled_, which is set before the call
// so that a nested SetEnabled sees the right state. Before waking, or on an inactive object, only
// the flag changes.
void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (!awoken_ || destroying_ || !gameObject_->activeInHierarchy()) return;
    if (enabled && !onEnableCalled_) {
        onEnableCalled_ = true;
        CallSafely(*this, "OnEnable", [&] { OnEnable(); });
    } else if (!enabled && onEnableCalled_) {
        onEnableCalled_ = false;
        CallSafely(*this, "OnDisable", [&] { OnDisable(); });
    }
}

std::string Component::TypeName() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    // Falls back to the mangled name if demangling fails. Only the part after the last "::" is
    // kept, so "game::Player" is logged as "Player".
    std::string name = status == 0 && demangled ? demangled.get() : mangled;
    if (auto pos = name.rfind("::"); pos != std::string::npos) name = name.substr(pos + 2);
    return name;
}

void Component::ScheduleInvoke(InvokeKey key, std::function<void()> call, float delay, float repeat) {
    Engine::current().invokes().Schedule(*this, key, std::move(call), Time::time() + delay, repeat);
}

void Component::CancelInvokes(const InvokeKey& key, bool matchKey) {
    // A null key stands for all the delayed calls of this component.
    Engine::current().invokes().Cancel(*this, matchKey ? &key : nullptr);
}

bool Component::HasInvokes(const InvokeKey& key, bool matchKey) const {
    return Engine::current().invokes().Has(*this, matchKey ? &key : nullptr);
}

Coroutine Component::StartCoroutine(Routine routine) {
    return Engine::current().routines().Start(*this, std::move(routine));
}

void Component::StopCoroutine(Coroutine coroutine) { Engine::current().routines().Stop(coroutine); }

void Component::StopAllCoroutines() {
    // Does nothing without a running engine, where current() would throw.
    if (Engine::hasCurrent()) Engine::current().routines().StopAll(*this);
}

}  // namespace engine
