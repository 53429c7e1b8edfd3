#pragma once
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class b2Body;

namespace engine {

enum class BodyType { Dynamic, Kinematic, Static };

// Which parts of a dynamic body's pose the simulation may not change.
// Flags, combined with |.
struct RigidbodyConstraints2D {
    enum : unsigned {
        None = 0,
        FreezePositionX = 1u << 0,
        FreezePositionY = 1u << 1,
        FreezeRotation = 1u << 2,
        FreezePosition = FreezePositionX | FreezePositionY,
        FreezeAll = FreezePosition | FreezeRotation,
    };
};

enum class CollisionDetectionMode2D { Discrete, Continuous };

// Puts its object (and the colliders on it and its children) under the physics simulation. The body
// exists while the component is enabled. Dynamic bodies move by velocity and forces and write their pose
// back to the transform after each step; kinematic bodies move only when told (transform moves,
// MovePosition, velocity) and nothing pushes them; static bodies never move on their own.
// Moving the transform from a script teleports the body before the next step.
class Rigidbody2D : public Component {
public:
    // Settings, read by the physics world before every step.
    BodyType bodyType = BodyType::Dynamic;
    float gravityScale = 1;  // multiplies the world's gravity
    float mass = 1;          // of a dynamic body, whatever the size of its colliders
    unsigned constraints = RigidbodyConstraints2D::None;
    bool simulated = true;  // false takes the body and its colliders out of the world, keeping them
    // Continuous sweeps the body against other dynamic bodies too, so fast small ones do not tunnel.
    CollisionDetectionMode2D collisionDetectionMode = CollisionDetectionMode2D::Discrete;

    bool freezeRotation() const { return (constraints & RigidbodyConstraints2D::FreezeRotation) != 0; }
    void SetFreezeRotation(bool freeze);

    Vector2 position() const;  // the body's world position (the transform's before the body exists)
    float rotation() const;    // degrees
    Vector2 velocity() const;  // world units per second
    void SetVelocity(Vector2 velocity);
    float angularVelocity() const;  // degrees per second, counter-clockwise
    void SetAngularVelocity(float degreesPerSecond);

    // Moves the body to `position` during the next physics step, sweeping through what lies between, as
    // a scripted drive should; the transform follows after the step.
    void MovePosition(Vector2 position);

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;

    b2Body* body_ = nullptr;
    Vector2 velocity_;           // kept while there is no body
    float angularVelocity_ = 0;  // radians per second, likewise
    std::optional<Vector2> moveTarget_;
    unsigned long seenVersion_ = 0;  // the transform version the body last matched
    // The settings the body was last given, to spot changes.
    BodyType appliedType_ = BodyType::Dynamic;
    float appliedGravityScale_ = 1;
    float appliedMass_ = 1;
    unsigned appliedConstraints_ = RigidbodyConstraints2D::None;
    bool appliedSimulated_ = true;
    CollisionDetectionMode2D appliedDetection_ = CollisionDetectionMode2D::Discrete;
};

}  // namespace engine
