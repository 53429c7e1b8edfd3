#pragma once
#include "engine/core/Math.h"

namespace engine {

class Collider2D;

// Where a ray met a collider. `collider` is valid until that collider is destroyed; do not keep it.
struct RaycastHit2D {
    Collider2D* collider = nullptr;
    Vector2 point;       // on the collider's surface, world units
    Vector2 normal;      // the surface normal at the point, unit length
    float distance = 0;  // from the ray's origin to the point
    float fraction = 0;  // distance over the ray's length
};

}  // namespace engine
