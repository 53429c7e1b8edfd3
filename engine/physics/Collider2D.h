#pragma once
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

class b2Body;

namespace engine {

class Rigidbody2D;

namespace detail {
class ContactTracker;
class FixtureSink;
}  // namespace detail

// A shape of the physics world on its object. It rides on the nearest enabled Rigidbody2D on its object
// or a parent; without one it is static. The transform's scale applies to the shape. Disabling the
// component takes the shape out of the world (ending its contacts, with exit callbacks) and enabling it
// puts it back.
class Collider2D : public Component {
public:
    // Settings, read by the physics world before every step and query.
    bool isTrigger = false;  // reports overlaps (trigger callbacks) and never blocks
    Vector2 offset;          // of the shape's centre, local units before scale

    // The world box around the shape as declared (size, radius, filled cells), whatever its rotation.
    Rect bounds() const;
    Rigidbody2D* attachedRigidbody() const;  // null for a static collider
    int layer() const;

    void OnEnable() override;
    void OnDisable() override;

protected:
    // A shape in this object's local space: offset included, scale not applied.
    struct LocalShape {
        enum class Kind { Box, Circle } kind = Kind::Box;
        Vector2 center;
        Vector2 size;      // a box's
        float radius = 0;  // a circle's
    };
    // What the world compares before each step to see whether the shapes must be rebuilt.
    struct ShapeKey {
        Vector2 offset;
        Vector2 size;
        float radius = 0;
        bool isTrigger = false;
        bool operator==(const ShapeKey&) const = default;
    };

    virtual void ForEachShape(const std::function<void(const LocalShape&)>& visit) const = 0;
    virtual ShapeKey shapeKey() const { return {offset, {}, 0, isTrigger}; }

    // Builds every fixture. A collider with many shapes may keep track of them to apply edits later.
    virtual void CreateFixtures(detail::FixtureSink& sink);
    virtual void FixturesCleared() {}  // its fixtures are gone (the world destroyed them)
    // Brings the fixtures up to date with edits made since the last build; false when there were none.
    virtual bool ApplyEdits(detail::FixtureSink& /*sink*/) { return false; }
    void MarkEdited();  // asks the world to call ApplyEdits before the next step or query

private:
    friend class PhysicsWorld;
    friend class detail::FixtureSink;
    friend class detail::ContactTracker;

    b2Body* body_ = nullptr;     // the body the fixtures are on: the rigidbody's or ownBody_
    b2Body* ownBody_ = nullptr;  // a static body of its own when no rigidbody carries it
    Ref<Rigidbody2D> attached_;
    Affine2D toBody_;  // this object's local space to the body's frame
    unsigned long seenVersion_ = 0;
    int appliedLayer_ = 0;
    ShapeKey appliedKey_;
    bool registered_ = false;  // in the world: enabled on an active object
    bool edited_ = false;
};

}  // namespace engine
