/*
 * Finds a group's members by searching its scene on each call, so no list has to be kept as
 * toggles come and go.
 */
#include "engine/ui/ToggleGroup.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Toggle.h"

namespace engine {

std::vector<Toggle*> ToggleGroup::toggles() const {
    std::vector<Toggle*> out;
    for (Toggle* t : gameObject().scene().FindObjectsOfType<Toggle>())
        if (t->group.get() == this) out.push_back(t);
    return out;
}

Toggle* ToggleGroup::activeToggle() const {
    for (Toggle* t : toggles())
        if (t->isOn()) return t;
    return nullptr;
}

void ToggleGroup::SetAllTogglesOff() {
    // SetIsOn ignores allowSwitchOff, and each toggle that was on notifies its listeners.
    for (Toggle* t : toggles())
        t->SetIsOn(false);
}

}  // namespace engine
