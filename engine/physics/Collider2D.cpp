/*
 * Computes a collider's world bounds and ties the component to the physics world, which it joins
 * when enabled and leaves when disabled. Bounds and fixtures both come from ForEachShape, so a
 * subclass describes its shapes once for both.
 */
#include "engine/physics/Collider2D.h"

#include <algorithm>
#include <cfloat>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/FixtureSink.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {

Rect Collider2D::bounds() const {
    Affine2D m = transform().localToWorld();
    // The larger axis scale drives circles: radius 0.5 under a scale of 2 by 3 pads by 1.5.
    float scale = std::max(Vector2{m.a, m.b}.magnitude(), Vector2{m.c, m.d}.magnitude());
    // The box starts inside out, so the first point sets all four sides; if no shape is visited,
    // minX stays above maxX.
    float minX = FLT_MAX, minY = FLT_MAX, maxX = -FLT_MAX, maxY = -FLT_MAX;
    auto include = [&](Vector2 p, float pad) {
        minX = std::min(minX, p.x - pad);
        minY = std::min(minY, p.y - pad);
        maxX = std::max(maxX, p.x + pad);
        maxY = std::max(maxY, p.y + pad);
    };
    ForEachShape([&](const LocalShape& shape) {
        if (shape.kind == LocalShape::Kind::Circle) {
            include(m.Apply(shape.center), shape.radius * scale);
            return;
        }
        // Each corner is transformed by itself, because under rotation any of them can be the
        // outermost.
        Vector2 half = shape.size * 0.5f;
        for (Vector2 corner : {Vector2{-half.x, -half.y}, Vector2{half.x, -half.y}, Vector2{half.x, half.y},
                               Vector2{-half.x, half.y}})
            include(m.Apply(shape.center + corner), 0);
    });
    if (minX > maxX) {
        Vector3 p = transform().position();  // no shape: an empty box where the object is
        return {p.x, p.y, 0, 0};
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

Rigidbody2D* Collider2D::attachedRigidbody() const { return attached_.get(); }

int Collider2D::layer() const { return gameObject().layer(); }

void Collider2D::OnEnable() { Engine::current().physics().Add(*this); }

void Collider2D::OnDisable() { Engine::current().physics().Remove(*this); }

void Collider2D::CreateFixtures(detail::FixtureSink& sink) {
    ForEachShape([&](const LocalShape& shape) { sink.Add(*this, shape); });
}

void Collider2D::MarkEdited() {
    // Outside the world there is nothing to update, so the edit is not announced.
    if (registered_) Engine::current().physics().MarkEdited(*this);
}

}  // namespace engine
