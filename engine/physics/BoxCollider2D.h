#pragma once
#include "engine/physics/Collider2D.h"

namespace engine {

// An upright box, rotated and scaled with its transform.
class BoxCollider2D : public Collider2D {
public:
    Vector2 size{1, 1};  // local units before scale

protected:
    void ForEachShape(const std::function<void(const LocalShape&)>& visit) const override;
    ShapeKey shapeKey() const override;
};

}  // namespace engine
