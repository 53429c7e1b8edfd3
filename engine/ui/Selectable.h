#pragma once
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/Sprite.h"
#include "engine/ui/EventHandlers.h"

namespace engine {

class Graphic;

// Base of the UI controls: whether the player may use it, and how its target graphic shows the state
// (normal, highlighted under the mouse, pressed, disabled) — by tinting it or by swapping its sprite.
class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
public:
    enum class Transition { None, ColorTint, SpriteSwap };
    enum class SelectionState { Normal, Highlighted, Pressed, Disabled };
    struct ColorBlock {
        Color normalColor = Color::white();
        Color highlightedColor{0.95f, 0.95f, 0.95f, 1};
        Color pressedColor{0.78f, 0.78f, 0.78f, 1};
        Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    };
    struct SpriteState {  // null keeps the image's own sprite in that state
        std::shared_ptr<const Sprite> highlightedSprite;
        std::shared_ptr<const Sprite> pressedSprite;
        std::shared_ptr<const Sprite> disabledSprite;
    };

    bool interactable = true;
    Transition transition = Transition::ColorTint;
    ColorBlock colors;
    SpriteState spriteState;
    Ref<Graphic> targetGraphic;  // null: the graphic on this object

    // Interactable, enabled on an active object, and allowed by every canvas group above it.
    bool IsInteractable() const;
    SelectionState currentState() const;
    Graphic* target() const;

    void OnPointerDown(const PointerEventData& data) override;
    void OnPointerUp(const PointerEventData& data) override;
    void OnPointerEnter(const PointerEventData& data) override;
    void OnPointerExit(const PointerEventData& data) override;

    void LateUpdate() override { ApplyState(currentState()); }
    void OnDisable() override;

protected:
    bool IsPressed() const;

private:
    void ApplyState(SelectionState state);

    std::vector<int> down_;    // pointers pressed on this control
    std::vector<int> inside_;  // pointers over it
};

}  // namespace engine
