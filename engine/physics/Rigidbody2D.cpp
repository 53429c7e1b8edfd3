/*
 * Gives one view of a body's motion whether or not its Box2D body exists: `body_` answers when
 * set, otherwise the transform supplies the pose and the cached members the velocities. Callers
 * work in degrees, Box2D and the cache in radians. OnEnable and OnDisable only register with the
 * current engine's physics world.
 */
#include "engine/physics/Rigidbody2D.h"

#include <box2d/box2d.h>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

void Rigidbody2D::SetFreezeRotation(bool freeze) {
    if (freeze)
        constraints |= RigidbodyConstraints2D::FreezeRotation;
    else
        constraints &= ~static_cast<unsigned>(RigidbodyConstraints2D::FreezeRotation);
}

Vector2 Rigidbody2D::position() const {
    if (body_) return {body_->GetPosition().x, body_->GetPosition().y};
    return transform().position();
}

float Rigidbody2D::rotation() const {
    return body_ ? body_->GetAngle() * Mathf::Rad2Deg : transform().rotationZ();
}

Vector2 Rigidbody2D::velocity() const {
    if (body_) return {body_->GetLinearVelocity().x, body_->GetLinearVelocity().y};
    return velocity_;
}

// The cache is written even while a body exists; what the simulation does to the velocity
// afterwards is not copied back here.
void Rigidbody2D::SetVelocity(Vector2 velocity) {
    velocity_ = velocity;
    if (body_) body_->SetLinearVelocity(b2Vec2(velocity.x, velocity.y));
}

float Rigidbody2D::angularVelocity() const {
    return (body_ ? body_->GetAngularVelocity() : angularVelocity_) * Mathf::Rad2Deg;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
    angularVelocity_ = degreesPerSecond * Mathf::Deg2Rad;
    if (body_) body_->SetAngularVelocity(angularVelocity_);
}

// Only stores the target, so a second call before it is used replaces the first.
void Rigidbody2D::MovePosition(Vector2 position) { moveTarget_ = position; }

void Rigidbody2D::OnEnable() { Engine::current().physics().Add(*this); }

void Rigidbody2D::OnDisable() { Engine::current().physics().Remove(*this); }

}  // namespace engine
