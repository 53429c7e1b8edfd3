/*
 * Maps one box or circle through the collider's toBody_ matrix and creates a Box2D fixture from
 * it, or destroys a fixture. Both ways record the body in changedBodies, because Box2D recomputes
 * mass from area when fixtures come and go; the sink's owner has to set the wanted mass afterwards
 * and empty the list.
 */
#include "engine/physics/FixtureSink.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

namespace engine::detail {
namespace {
constexpr float kMinHalfExtent = 1e-4f;  // below this a shape has no area worth simulating
constexpr float kFriction = 0.4f;
constexpr float kDensity = 1.0f;  // bodies get their mass from Rigidbody2D::mass, not from area
}  // namespace

b2Fixture* FixtureSink::Add(Collider2D& collider, const LocalShape& shape) {
    if (!collider.body_) return nullptr;
    const Affine2D& m = collider.toBody_;
    Vector2 center = m.Apply(shape.center);
    Vector2 axisX{m.a, m.b}, axisY{m.c, m.d};
    float scaleX = axisX.magnitude(), scaleY = axisY.magnitude();

    b2PolygonShape polygon;
    b2CircleShape circle;
    b2FixtureDef def;
    if (shape.kind == LocalShape::Kind::Box) {
        float hx = 0.5f * std::fabs(shape.size.x) * scaleX;
        float hy = 0.5f * std::fabs(shape.size.y) * scaleY;
        if (hx < kMinHalfExtent || hy < kMinHalfExtent) return nullptr;
        float angle = std::atan2(axisX.y, axisX.x);
        // The skin comes out of the declared size; tiny boxes get a thinner one.
        float skin = std::min(b2_polygonRadius, 0.5f * std::min(hx, hy));
        // Capping the skin at half the smaller half extent keeps the core positive: hx 0.004 gives
        // skin 0.002 and core 0.002.
        polygon.SetAsBox(hx - skin, hy - skin, b2Vec2(center.x, center.y), angle);
        polygon.m_radius = skin;
        def.shape = &polygon;
    } else {
        // Circles stay circles, so the larger scale wins: radius 0.5 at scale 2 by 1 becomes 1.
        float radius = std::fabs(shape.radius) * std::max(scaleX, scaleY);
        if (radius < kMinHalfExtent) return nullptr;
        circle.m_p.Set(center.x, center.y);
        circle.m_radius = radius;
        def.shape = &circle;
    }
    def.density = kDensity;
    def.friction = kFriction;
    def.restitution = 0;
    def.isSensor = collider.isTrigger;
    def.userData.pointer = reinterpret_cast<uintptr_t>(&collider);
    changedBodies.push_back(collider.body_);
    return collider.body_->CreateFixture(&def);
}

void FixtureSink::Remove(b2Fixture* fixture) {
    if (!fixture) return;
    // Read before DestroyFixture frees the fixture.
    b2Body* body = fixture->GetBody();
    changedBodies.push_back(body);
    body->DestroyFixture(fixture);
}

}  // namespace engine::detail
