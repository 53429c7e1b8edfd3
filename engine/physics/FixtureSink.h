#pragma once
#include <vector>

#include "engine/physics/Collider2D.h"

class b2Body;
class b2Fixture;

namespace engine::detail {

// Turns a collider's local shapes into fixtures on the body that carries it. Boxes are built so that
// their outer surface (the core plus the solver's skin) lies where the collider declares it: touching
// walls then meet with zero separation and a contact point on the shared edge.
class FixtureSink {
public:
    using LocalShape = Collider2D::LocalShape;

    // Null when the shape is too small to simulate (a zero size or scale).
    b2Fixture* Add(Collider2D& collider, const LocalShape& shape);
    void Remove(b2Fixture* fixture);

    // Bodies whose fixtures changed: their mass must be set again.
    std::vector<b2Body*> changedBodies;
};

}  // namespace engine::detail
