/*
 * Describes the collider as one circle and keys it by the settings that shape it; the size stays
 * empty.
 */
#include "engine/physics/CircleCollider2D.h"

namespace engine {

void CircleCollider2D::ForEachShape(const std::function<void(const LocalShape&)>& visit) const {
    visit({LocalShape::Kind::Circle, offset, {}, radius});
}

Collider2D::ShapeKey CircleCollider2D::shapeKey() const { return {offset, {}, radius, isTrigger}; }

}  // namespace engine
