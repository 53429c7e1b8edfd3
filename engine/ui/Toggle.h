#pragma once
#include "engine/core/Object.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Signal.h"

namespace engine {

class Graphic;
class ToggleGroup;

// An on/off control: a click flips it and fires onValueChanged with the new state. In a group, turning
// one on turns the others off.
class Toggle : public Selectable, public IPointerClickHandler {
public:
    Signal<bool> onValueChanged;
    Ref<Graphic> graphic;  // the check mark: enabled exactly while on
    Ref<ToggleGroup> group;

    bool isOn() const { return isOn_; }
    void SetIsOn(bool on);  // fires onValueChanged when the state changes
    void SetIsOnWithoutNotify(bool on);

    void OnPointerClick(const PointerEventData& data) override;
    void Start() override { ShowState(); }

private:
    void Set(bool on, bool notify);
    void ShowState();

    bool isOn_ = false;
};

}  // namespace engine
