/*
 * Holds the on state, keeps the check mark in step with it, and passes a change on to the group
 * and then the listeners.
 */
#include "engine/ui/Toggle.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ToggleGroup.h"

namespace engine {

void Toggle::SetIsOn(bool on) { Set(on, true); }
void Toggle::SetIsOnWithoutNotify(bool on) { Set(on, false); }

void Toggle::OnPointerClick(const PointerEventData&) {
    if (!IsInteractable()) return;
    ToggleGroup* g = group.get();
    // Only clicks obey allowSwitchOff; SetIsOn from code can still leave none on.
    if (isOn_ && g && !g->allowSwitchOff) return;  // a group always keeps one on
    SetIsOn(!isOn_);
}

void Toggle::Set(bool on, bool notify) {
    if (on == isOn_) return;
    isOn_ = on;
    ShowState();
    // Others are set to false, which skips this branch, so the calls don't recurse further.
    if (ToggleGroup* g = group.get(); on && g)
        for (Toggle* other : g->toggles())
            if (other != this) other->Set(false, notify);
    if (notify) onValueChanged.Invoke(on);
}

void Toggle::ShowState() {
    if (Graphic* mark = graphic.get()) mark->SetEnabled(isOn_);
}

}  // namespace engine
