#pragma once
#include <vector>

#include "engine/core/Component.h"

namespace engine {

class Toggle;

// Keeps at most one of its toggles on (the toggles name their group).
class ToggleGroup : public Component {
public:
    bool allowSwitchOff = false;  // whether the toggle that is on may be switched off, leaving none on

    std::vector<Toggle*> toggles() const;  // the active toggles of this group, in creation order
    Toggle* activeToggle() const;          // the first that is on, or null
    void SetAllTogglesOff();
};

}  // namespace engine
