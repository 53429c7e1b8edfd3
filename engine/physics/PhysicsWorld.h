#pragma once
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/RaycastHit2D.h"

namespace engine {

class Collider2D;
class Rigidbody2D;

// The 2D physics world of the running engine, over Box2D. The engine steps it once per fixed step;
// components register themselves while they are enabled. Nothing changes the Box2D world while it steps:
// scripts run only before the step and in the callbacks after it, and tile edits wait for the next step
// or query.
class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // One fixed step: script moves and setting changes, the simulation, poses back to the transforms, then
    // the collision and trigger callbacks.
    void Step(float seconds);
    void OnSceneUnloaded();

    // Behind Physics2D.
    Vector2 gravity() const;
    void SetGravity(Vector2 gravity);
    void IgnoreLayerCollision(int layerA, int layerB, bool ignore);
    bool GetIgnoreLayerCollision(int layerA, int layerB) const;
    std::vector<RaycastHit2D> Raycast(Vector2 origin, Vector2 direction, float distance, int layerMask,
                                      bool all);
    std::vector<Collider2D*> OverlapBox(Vector2 center, Vector2 size, float angleDegrees, int layerMask,
                                        bool all);
    std::vector<Collider2D*> OverlapCircle(Vector2 center, float radius, int layerMask, bool all);

    // Called by the components when they are enabled, disabled or edited.
    void Add(Rigidbody2D& body);
    void Remove(Rigidbody2D& body);
    void Add(Collider2D& collider);
    void Remove(Collider2D& collider);
    void MarkEdited(Collider2D& collider);

    // For tests and benchmarks.
    int bodyCount() const;  // Box2D bodies, static ones of colliders included
    int fixtureCount() const;
    int touchingPairCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
