/*
 * Tracks which pointers are pressed on a control and which are over it, and turns that into one of
 * four looks. The pointer handlers only edit the id lists down_ and inside_; currentState derives
 * the state from them on demand, and ApplyState shows a given state on the target graphic by tint
 * or by sprite.
 */
#include "engine/ui/Selectable.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"

namespace engine {
namespace {
bool Has(const std::vector<int>& ids, int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }
void Add(std::vector<int>& ids, int id) {
    if (!Has(ids, id)) ids.push_back(id);
}
void Remove(std::vector<int>& ids, int id) { std::erase(ids, id); }
}  // namespace

bool Selectable::IsInteractable() const {
    return interactable && isActiveAndEnabled() && CanvasGroup::AllowsInteraction(gameObject());
}

Graphic* Selectable::target() const {
    if (Graphic* g = targetGraphic.get()) return g;
    return GetComponent<Graphic>();
}

// The same pointer must be both down and inside: with pointer 1 pressed and dragged off while
// pointer 2 hovers, the control reads as highlighted, not pressed.
bool Selectable::IsPressed() const {
    return std::any_of(down_.begin(), down_.end(), [&](int id) { return Has(inside_, id); });
}

Selectable::SelectionState Selectable::currentState() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    if (IsPressed()) return SelectionState::Pressed;
    if (!inside_.empty()) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::OnPointerDown(const PointerEventData& data) { Add(down_, data.pointerId); }
void Selectable::OnPointerUp(const PointerEventData& data) { Remove(down_, data.pointerId); }
void Selectable::OnPointerEnter(const PointerEventData& data) { Add(inside_, data.pointerId); }
void Selectable::OnPointerExit(const PointerEventData& data) { Remove(inside_, data.pointerId); }

void Selectable::OnDisable() {
    // Ids left in the lists would make the control look pressed or highlighted when it is enabled
    // again.
    down_.clear();
    inside_.clear();
    ApplyState(SelectionState::Normal);  // a hidden control comes back looking at rest
}

void Selectable::ApplyState(SelectionState state) {
    Graphic* g = target();
    if (!g) return;
    if (transition == Transition::ColorTint) {
        // The order must match the values of SelectionState, which index this array and the sprite
        // array below.
        const Color tints[] = {colors.normalColor, colors.highlightedColor, colors.pressedColor,
                               colors.disabledColor};
        g->SetStateTint(tints[static_cast<int>(state)]);
    } else if (transition == Transition::SpriteSwap) {
        if (auto* image = dynamic_cast<Image*>(g)) {
            // Null, for the normal state or for a state without a picture, lets the image fall
            // back to its own sprite.
            const std::shared_ptr<const Sprite> sprites[] = {nullptr, spriteState.highlightedSprite,
                                                             spriteState.pressedSprite,
                                                             spriteState.disabledSprite};
            image->SetOverrideSprite(sprites[static_cast<int>(state)]);
        }
    }
}

}  // namespace engine
