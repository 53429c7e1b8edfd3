#pragma once
#include "engine/core/Component.h"

namespace engine {

class GameObject;

// Fades and blocks a whole UI subtree at once. Nested groups combine: alphas multiply, and any group
// that is not interactable or does not block raycasts switches that off for everything below it.
class CanvasGroup : public Component {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;

    // The combined effect of the enabled groups on an object and its parents.
    static float AlphaOf(const GameObject& object);
    static bool AllowsInteraction(const GameObject& object);
    static bool AllowsRaycasts(const GameObject& object);
};

}  // namespace engine
