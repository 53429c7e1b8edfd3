#pragma once
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Collider2D;
class GameObject;
class Rigidbody2D;
class Transform;

// One point where two colliders touch. `normal` points away from the other collider, into ours: moving the
// point a little against the normal lands inside the other collider. `separation` is negative when the
// shapes overlap.
struct ContactPoint2D {
    Vector2 point;
    Vector2 normal;
    float separation = 0;
};

// What a collision callback is told. All contacts between the two colliders in one physics step are
// reported together, however many cells of a tile map the other collider has; contacts on one face are
// merged to its two outermost points, so a shell across two wall cells reports one point in each.
// The pointers are valid for the duration of the callback only.
struct Collision2D {
    Collider2D* collider = nullptr;         // the other object's collider
    Collider2D* otherCollider = nullptr;    // ours
    Rigidbody2D* rigidbody = nullptr;       // the body carrying the other collider; null when static
    Rigidbody2D* otherRigidbody = nullptr;  // the body carrying ours
    std::vector<ContactPoint2D> contacts;   // empty in an exit
    Vector2 relativeVelocity;               // the other body's velocity minus ours, units per second

    GameObject& gameObject() const;  // the other object
    Transform& transform() const;
    int contactCount() const { return static_cast<int>(contacts.size()); }
    const ContactPoint2D& GetContact(int index) const { return contacts.at(static_cast<std::size_t>(index)); }
};

}  // namespace engine
