#pragma once
#include "engine/core/Component.h"

namespace engine {
class Button;
}

namespace vexmoor {

// The map-of-the-day card: its begin button starts today's map.
class DailyLevel : public engine::Component {
public:
    engine::Ref<engine::Button> m_BeginButton;

    void Awake() override;
    void closePanel() { gameObject().SetActive(false); }
    void LoadMapOfTheDay();
};

}  // namespace vexmoor
