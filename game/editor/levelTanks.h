#pragma once
#include "engine/core/Component.h"

namespace engine {
class Text;
}

namespace vexmoor {

// One enemy count of the editor, shown in the object's first child text; its buttons step it.
class levelTanks : public engine::Component {
public:
    static constexpr int kMaxCount = 21;

    int count = 1;
    engine::Ref<engine::Text> countText;

    void Awake() override;
    void increaseCount();
    void decreaseCount();
    void Show();
};

}  // namespace vexmoor
