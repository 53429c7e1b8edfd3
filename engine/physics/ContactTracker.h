#pragma once
#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

#include "engine/core/Object.h"
#include "engine/physics/Collision2D.h"

class b2Body;
class b2Contact;
class b2ContactFilter;
class b2Fixture;
class b2World;
struct b2WorldManifold;

namespace engine::detail {

// Which collider pairs touch, step after step, and the enter/stay/exit callbacks that follow from it.
// Box2D makes contacts only where a dynamic body takes part; pairs of kinematic and static or kinematic
// bodies are found here with Box2D's own narrow phase, so scripted movers still get their callbacks.
// All fixture contacts of one collider pair are merged into one collision.
class ContactTracker {
public:
    void BeginStep();
    void Began(b2Contact& contact);  // from Box2D during the step: remembers the contact as it was

    // After the step: gathers the touching pairs, then calls the scripts.
    void Collect(b2World& world, const std::vector<b2Body*>& kinematicBodies, b2ContactFilter& filter);
    void Dispatch();

    // The collider left the world: its pairs end now, with exit callbacks.
    void ColliderRemoved(const Collider2D& collider);
    void Purge();  // forgets pairs whose colliders are gone (scene unload)

    std::size_t pairCount() const { return touching_.size(); }

private:
    struct Key {
        std::uint64_t lo = 0, hi = 0;  // instance ids, lo < hi
        bool trigger = false;
        auto operator<=>(const Key&) const = default;
    };
    // One collider pair. Contact normals point from `lo` into `hi`.
    struct Pair {
        Ref<Collider2D> lo, hi;
        Ref<Rigidbody2D> loBody, hiBody;
        bool trigger = false;
        std::vector<ContactPoint2D> contacts;
        Vector2 loVelocity, hiVelocity;
    };
    struct BeganContact {
        int pointCount = 0;
        Vector2 normal;
        Vector2 points[2];
        float separations[2] = {0, 0};
        Vector2 velocityA, velocityB;
    };
    enum class Phase { Enter, Stay, Exit };

    static bool Live(const Ref<Collider2D>& collider);  // still in the world
    void Add(b2Fixture* a, b2Fixture* b, const b2WorldManifold* manifold, int pointCount, Vector2 velocityA,
             Vector2 velocityB);
    void CollectKinematic(b2World& world, b2Body* body, b2ContactFilter& filter);
    void Deliver(const Pair& pair, Phase phase);
    void DeliverSide(const Pair& pair, Phase phase, bool oursIsHi);

    std::map<Key, Pair> touching_;  // pairs whose enter has been delivered
    std::map<Key, Pair> found_;     // pairs touching after this step
    std::unordered_map<const b2Contact*, BeganContact> began_;
};

}  // namespace engine::detail
