#pragma once
#include "engine/physics/Collider2D.h"

namespace engine {

// A circle; under a non-uniform scale its radius follows the larger of the two axes.
class CircleCollider2D : public Collider2D {
public:
    float radius = 0.5f;  // local units before scale

protected:
    void ForEachShape(const std::function<void(const LocalShape&)>& visit) const override;
    ShapeKey shapeKey() const override;
};

}  // namespace engine
