#pragma once
#include "engine/core/Component.h"

namespace engine {

// Fades and blocks a whole UI subtree at once.
class CanvasGroup : public Component {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
};

}  // namespace engine
