/*
 * Supplies the defaults for graphics: drawing nothing, and a colour of base times state tint,
 * faded by group alpha.
 */
#include "engine/ui/Graphic.h"

#include "engine/ui/RectTransform.h"

namespace engine {

RectTransform* Graphic::rectTransform() const { return dynamic_cast<RectTransform*>(&transform()); }

void Graphic::Draw(Renderer&, float) {}

Color Graphic::DrawColor(float groupAlpha) const {
    Color c = color * stateTint_;
    c.a *= groupAlpha;
    return c;
}

}  // namespace engine
