/*
 * Forwards static calls to the physics world of the engine that is current at that moment, so an
 * engine must be running. The single-result queries pass false as the last argument and take the
 * front of the returned list; the "All" forms pass true and hand the list on. Filtering, sorting
 * and bringing the world up to date happen in PhysicsWorld.
 */
#include "engine/physics/Physics2D.h"

#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {
namespace {
PhysicsWorld& World() { return Engine::current().physics(); }

// The world sorts overlap results by instance id, so the front element has the lowest id.
Collider2D* First(const std::vector<Collider2D*>& colliders) {
    return colliders.empty() ? nullptr : colliders[0];
}
}  // namespace

Vector2 Physics2D::gravity() { return World().gravity(); }
void Physics2D::SetGravity(Vector2 gravity) { World().SetGravity(gravity); }

void Physics2D::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    World().IgnoreLayerCollision(layerA, layerB, ignore);
}

bool Physics2D::GetIgnoreLayerCollision(int layerA, int layerB) {
    return World().GetIgnoreLayerCollision(layerA, layerB);
}

std::optional<RaycastHit2D> Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance,
                                               int layerMask) {
    // The list arrives sorted by distance and cut to one hit; it is empty for a zero direction.
    auto hits = World().Raycast(origin, direction, distance, layerMask, false);
    if (hits.empty()) return std::nullopt;
    return hits.front();
}

std::vector<RaycastHit2D> Physics2D::RaycastAll(Vector2 origin, Vector2 direction, float distance,
                                                int layerMask) {
    return World().Raycast(origin, direction, distance, layerMask, true);
}

Collider2D* Physics2D::OverlapPoint(Vector2 point, int layerMask) {
    // A circle of radius 0 stands for the point.
    return First(World().OverlapCircle(point, 0, layerMask, false));
}

Collider2D* Physics2D::OverlapBox(Vector2 center, Vector2 size, float angleDegrees, int layerMask) {
    return First(World().OverlapBox(center, size, angleDegrees, layerMask, false));
}

std::vector<Collider2D*> Physics2D::OverlapBoxAll(Vector2 center, Vector2 size, float angleDegrees,
                                                  int layerMask) {
    return World().OverlapBox(center, size, angleDegrees, layerMask, true);
}

Collider2D* Physics2D::OverlapCircle(Vector2 center, float radius, int layerMask) {
    return First(World().OverlapCircle(center, radius, layerMask, false));
}

std::vector<Collider2D*> Physics2D::OverlapCircleAll(Vector2 center, float radius, int layerMask) {
    return World().OverlapCircle(center, radius, layerMask, true);
}

}  // namespace engine
