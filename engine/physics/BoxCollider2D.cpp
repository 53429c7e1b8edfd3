/*
 * Describes the collider as one box and keys it by the settings that shape it; the radius stays 0.
 */
#include "engine/physics/BoxCollider2D.h"

namespace engine {

void BoxCollider2D::ForEachShape(const std::function<void(const LocalShape&)>& visit) const {
    visit({LocalShape::Kind::Box, offset, size, 0});
}

Collider2D::ShapeKey BoxCollider2D::shapeKey() const { return {offset, size, 0, isTrigger}; }

}  // namespace engine
