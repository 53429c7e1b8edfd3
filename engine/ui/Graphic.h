#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Renderer;
class RectTransform;

// A visible UI element (Image, Text): it has a colour and may catch pointer events.
class Graphic : public Component {
public:
    Color color = Color::white();
    bool raycastTarget = true;  // whether a press on it reaches the event system

    RectTransform* rectTransform() const;  // null on an object made without a rect transform

    // Draws into the renderer with the alpha of the canvas groups above it. A plain Graphic draws
    // nothing: it is an invisible pointer target.
    virtual void Draw(Renderer& renderer, float groupAlpha);

    // A tint a control (a button's state colours) lays over the colour without touching it.
    Color stateTint() const { return stateTint_; }
    void SetStateTint(Color tint) { stateTint_ = tint; }

protected:
    Color DrawColor(float groupAlpha) const;

private:
    Color stateTint_ = Color::white();
};

}  // namespace engine
