/*
 * Mirrors the scene's bodies and colliders in a Box2D world, advances it, writes the results back
 * to the transforms and answers ray and overlap queries. Components carry copies of what was last
 * applied to Box2D, and Sync compares them with the current values so that unchanged components
 * keep their fixtures and contacts. A step syncs, solves, corrects driven and frozen bodies,
 * writes transforms and leaves script callbacks for last; queries sync before they look. Fixture
 * changes go through the sink, and FlushMass must follow them, since Box2D then has a mass taken
 * from area.
 */
#include "engine/physics/PhysicsWorld.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/Box2DGlue.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/ContactTracker.h"
#include "engine/physics/FixtureSink.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {
namespace {

using physics_detail::Candidates;
using physics_detail::FromB2;
using physics_detail::ToB2;

constexpr Vector2 kDefaultGravity{0, -9.81f};
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
constexpr float kLongestRay = 1e5f;      // stands in for an endless ray; far beyond any battlefield
constexpr float kPoseTolerance = 1e-5f;  // a collider's frame on its body that moved less than this stays
constexpr float kMinimumMass = 1e-4f;
constexpr float kMinimumRayCosine = 1e-3f;  // grazing rays: keep the skin correction finite

// An out-of-range layer counts as layer 0, so the result can index the matrix and serve as a shift
// count.
int ValidLayer(int layer) { return layer >= 0 && layer < LayerMask::kLayerCount ? layer : 0; }
// Mask 9 (binary 1001) lets layers 0 and 3 through; layer 40 is tested as layer 0.
bool InMask(int layer, int mask) { return (static_cast<unsigned>(mask) >> ValidLayer(layer)) & 1u; }

Collider2D* ColliderOf(b2Fixture* fixture) {
    return reinterpret_cast<Collider2D*>(fixture->GetUserData().pointer);
}

// A transform's world position and rotation without its scale: the frame of a body.
Affine2D FrameOf(const Transform& t) {
    Vector3 p = t.position();
    float rad = t.rotationZ() * Mathf::Deg2Rad;
    float cs = std::cos(rad), sn = std::sin(rad);
    return {cs, sn, -sn, cs, p.x, p.y};
}

// The comparison needs a tolerance because SyncCollider recomputes the matrix from world
// transforms, and rounding alone would otherwise rebuild fixtures and lose their contacts.
bool Near(const Affine2D& x, const Affine2D& y) {
    return std::fabs(x.a - y.a) < kPoseTolerance && std::fabs(x.b - y.b) < kPoseTolerance &&
           std::fabs(x.c - y.c) < kPoseTolerance && std::fabs(x.d - y.d) < kPoseTolerance &&
           std::fabs(x.tx - y.tx) < kPoseTolerance && std::fabs(x.ty - y.ty) < kPoseTolerance;
}

b2BodyType ToB2(BodyType type) {
    switch (type) {
        case BodyType::Dynamic:
            return b2_dynamicBody;
        case BodyType::Kinematic:
            return b2_kinematicBody;
        case BodyType::Static:
            return b2_staticBody;
    }
    // Reached only by a value outside the enum; such a body stays put.
    return b2_staticBody;
}

// A query shape built like a box collider, so that queries and contacts agree on where surfaces are.
b2PolygonShape QueryBox(Vector2 size) {
    // The floor of one slop keeps a query of size 0 a valid polygon: with the default slop of
    // 0.005, hx is 0.005, the skin 0.0025 and the core 0.0025.
    float hx = std::max(0.5f * std::fabs(size.x), b2_linearSlop);
    float hy = std::max(0.5f * std::fabs(size.y), b2_linearSlop);
    float skin = std::min(b2_polygonRadius, 0.5f * std::min(hx, hy));
    b2PolygonShape box;
    box.SetAsBox(hx - skin, hy - skin);
    box.m_radius = skin;
    return box;
}

// Collects raw hits per fixture. Box2D reports fixtures in no useful order and steers by the
// return value: -1 skips the fixture, 1 keeps the full ray, and a fraction cuts the ray off there.
class RayHits : public b2RayCastCallback {
public:
    RayHits(int mask, bool all) : mask_(mask), all_(all) {}
    std::vector<std::pair<b2Fixture*, RaycastHit2D>> hits;

    float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal,
                        float fraction) override {
        Collider2D* collider = ColliderOf(fixture);
        if (!collider || !InMask(collider->layer(), mask_)) return -1;
        if (fixture->IsSensor() && !Physics2D::queriesHitTriggers) return -1;
        RaycastHit2D hit;
        hit.collider = collider;
        hit.point = FromB2(point);
        hit.normal = FromB2(normal);
        hit.fraction = fraction;
        hits.emplace_back(fixture, hit);
        // Cutting the ray at each hit leaves only nearer fixtures to report, but earlier, farther
        // hits stay in the list, so Raycast still has to sort and trim.
        return all_ ? 1.0f : fraction;
    }

private:
    int mask_;
    bool all_;
};

}  // namespace

// Acts as the world's contact filter and listener itself, so Box2D calls back into this object
// while it steps or looks for pairs. The lists hold raw pointers: a component must be removed
// before it is destroyed.
struct PhysicsWorld::Impl : b2ContactFilter, b2ContactListener {
    b2World world{ToB2(kDefaultGravity)};
    std::array<std::uint32_t, LayerMask::kLayerCount> ignored{};  // bit b of ignored[a]: a and b never touch
    bool matrixChanged = false;
    bool refiltered = false;             // pairs the filter let through may now exist
    std::vector<Rigidbody2D*> bodies;    // enabled, in the order they were enabled
    std::vector<Collider2D*> colliders;  // likewise
    std::vector<Collider2D*> edited;     // waiting for ApplyEdits
    detail::FixtureSink sink;
    detail::ContactTracker contacts;

    Impl() {
        world.SetContactFilter(this);
        world.SetContactListener(this);
        // Sleeping bodies keep stale contacts when a script teleports them; a small world does not need it.
        world.SetAllowSleeping(false);
    }

    ~Impl() {
        // Components outliving the world (they should not) must not point into it.
        for (Rigidbody2D* rb : bodies)
            rb->body_ = nullptr;
        for (Collider2D* c : colliders) {
            c->body_ = c->ownBody_ = nullptr;
            c->registered_ = false;
        }
    }

    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
        const Collider2D* ca = ColliderOf(a);
        const Collider2D* cb = ColliderOf(b);
        if (!ca || !cb) return false;
        // One lookup is enough because IgnoreLayerCollision keeps the matrix symmetric. With
        // ignored[2] equal to 32, layers 2 and 5 do not collide, since 32 >> 5 is 1. The applied
        // layer is used, so the answer for a fixture changes only when the world takes the new
        // layer over.
        return !((ignored[static_cast<std::size_t>(ca->appliedLayer_)] >> cb->appliedLayer_) & 1u);
    }

    void BeginContact(b2Contact* contact) override { contacts.Began(*contact); }

    // --- bodies ---

    static Rigidbody2D* CarrierOf(const Collider2D& collider) {
        // The nearest body wins, starting with the collider's own object. A Rigidbody2D that is
        // not in the world has no body_ and is passed over, so its colliders ride one further up
        // or get a static body.
        for (const Transform* t = &collider.transform(); t; t = t->parent())
            for (Rigidbody2D* rb : t->gameObject().GetComponents<Rigidbody2D>())
                if (rb->body_) return rb;
        return nullptr;
    }

    // Replaces the mass Box2D derives from area and density with Rigidbody2D::mass, keeping the
    // centre of mass. Other body types have no mass in Box2D and are left alone.
    void ApplyMass(Rigidbody2D& rb) {
        b2Body* body = rb.body_;
        if (!body || body->GetType() != b2_dynamicBody) return;
        body->ResetMassData();
        b2MassData data;
        body->GetMassData(&data);
        // SetMassData turns a mass of zero or less into 1, so very small and negative values are
        // raised to a tiny positive mass instead.
        float mass = std::max(rb.mass, kMinimumMass);
        if (data.mass > 0) {
            // Keep the shape's distribution, scaled to the mass asked for.
            float offset = b2Dot(data.center, data.center);
            // Box2D gives the inertia about the body's origin. The part due to the centre's offset
            // is taken off, the rest scaled, and the offset part added for the new mass. With mass
            // 4, I 6, squared offset 1 and a wanted mass of 2: (6 - 4) * 0.5 + 2 = 3.
            data.I = (data.I - data.mass * offset) * (mass / data.mass) + mass * offset;
        } else {
            // Without fixture mass there is no shape to scale: the mass sits at the origin, and
            // zero inertia means torques do not turn the body.
            data.center.SetZero();
            data.I = 0;
        }
        data.mass = mass;
        body->SetMassData(&data);
        // Stores the value asked for, not the raised one; otherwise a mass of 0 would look changed
        // at every Sync.
        rb.appliedMass_ = rb.mass;
    }

    // Sets the mass again on bodies whose fixtures changed. Sorting brings duplicates together, so
    // a body listed ten times is handled once, and allows the binary search. The listed pointers
    // are compared but not followed, and static bodies owned by colliders match no Rigidbody2D and
    // drop out.
    void FlushMass() {
        if (sink.changedBodies.empty()) return;
        std::sort(sink.changedBodies.begin(), sink.changedBodies.end());
        sink.changedBodies.erase(std::unique(sink.changedBodies.begin(), sink.changedBodies.end()),
                                 sink.changedBodies.end());
        for (Rigidbody2D* rb : bodies)
            if (std::binary_search(sink.changedBodies.begin(), sink.changedBodies.end(), rb->body_))
                ApplyMass(*rb);
        sink.changedBodies.clear();
    }

    void ApplySettings(Rigidbody2D& rb) {
        b2Body* body = rb.body_;
        if (rb.bodyType != rb.appliedType_) {
            body->SetType(ToB2(rb.bodyType));
            rb.appliedType_ = rb.bodyType;
            // SetType recomputes the mass from the fixtures, so the wanted mass has to be set
            // again.
            ApplyMass(rb);
        }
        if (rb.gravityScale != rb.appliedGravityScale_) {
            body->SetGravityScale(rb.gravityScale);
            rb.appliedGravityScale_ = rb.gravityScale;
        }
        if (rb.constraints != rb.appliedConstraints_) {
            body->SetFixedRotation(rb.freezeRotation());
            rb.appliedConstraints_ = rb.constraints;
        }
        if (rb.simulated != rb.appliedSimulated_) {
            body->SetEnabled(rb.simulated);
            rb.appliedSimulated_ = rb.simulated;
        }
        if (rb.collisionDetectionMode != rb.appliedDetection_) {
            body->SetBullet(rb.collisionDetectionMode == CollisionDetectionMode2D::Continuous);
            rb.appliedDetection_ = rb.collisionDetectionMode;
        }
        if (rb.mass != rb.appliedMass_) ApplyMass(rb);
    }

    // Moves the body only if its transform changed since the world last read or wrote it.
    // WriteBack records the version after its own change, so the result of a step is not mistaken
    // for a script move. The velocity is kept.
    void Teleport(Rigidbody2D& rb) {
        const Transform& t = rb.transform();
        if (t.version() == rb.seenVersion_) return;
        rb.seenVersion_ = t.version();
        Vector3 p = t.position();
        rb.body_->SetTransform(b2Vec2(p.x, p.y), t.rotationZ() * Mathf::Deg2Rad);
    }

    void AddBody(Rigidbody2D& rb) {
        if (rb.body_) return;
        const Transform& t = rb.transform();
        Vector3 p = t.position();
        b2BodyDef def;
        def.type = ToB2(rb.bodyType);
        def.position.Set(p.x, p.y);
        def.angle = t.rotationZ() * Mathf::Deg2Rad;
        // RemoveBody stores the velocities in the component, so a body taken out and added again
        // goes on with the motion it had.
        def.linearVelocity = ToB2(rb.velocity_);
        def.angularVelocity = rb.angularVelocity_;
        def.gravityScale = rb.gravityScale;
        def.fixedRotation = rb.freezeRotation();
        def.bullet = rb.collisionDetectionMode == CollisionDetectionMode2D::Continuous;
        def.enabled = rb.simulated;
        def.userData.pointer = reinterpret_cast<uintptr_t>(&rb);
        // body_ has to be set before the collider loop below, since CarrierOf accepts only bodies
        // that have one.
        rb.body_ = world.CreateBody(&def);
        rb.seenVersion_ = t.version();
        rb.appliedType_ = rb.bodyType;
        rb.appliedGravityScale_ = rb.gravityScale;
        rb.appliedConstraints_ = rb.constraints;
        rb.appliedSimulated_ = rb.simulated;
        rb.appliedDetection_ = rb.collisionDetectionMode;
        bodies.push_back(&rb);
        // Colliders on this object or below that were static or rode a body further up now ride this one.
        for (Collider2D* c : colliders)
            if (CarrierOf(*c) != c->attached_.get()) Attach(*c);
        // Called directly because a body without colliders never appears in the sink's list;
        // FlushMass then covers the bodies that lost colliders to this one.
        ApplyMass(rb);
        FlushMass();
    }

    void RemoveBody(Rigidbody2D& rb) {
        if (!rb.body_) return;
        rb.velocity_ = FromB2(rb.body_->GetLinearVelocity());
        rb.angularVelocity_ = rb.body_->GetAngularVelocity();
        std::erase(bodies, &rb);
        // Riders are gathered while body_ can still be compared, because the body is about to be
        // destroyed.
        std::vector<Collider2D*> riders;
        for (Collider2D* c : colliders)
            if (c->body_ == rb.body_) riders.push_back(c);
        world.DestroyBody(rb.body_);  // takes the riders' fixtures along
        rb.body_ = nullptr;
        for (Collider2D* c : riders) {
            // Cleared before Attach, which would otherwise walk the fixture list of the destroyed
            // body.
            c->body_ = nullptr;
            c->attached_ = nullptr;
            c->FixturesCleared();
            // A collider going away with its object is about to be removed; the rest find a new carrier.
            if (c->isActiveAndEnabled()) Attach(*c);
        }
        FlushMass();
    }

    // --- colliders ---

    void DestroyFixtures(Collider2D& c) {
        // A collider's own static body goes as a whole, fixtures included. On a carrier other
        // colliders may share the body, so only the fixtures that point to this one are removed.
        if (c.ownBody_) {
            world.DestroyBody(c.ownBody_);
            c.ownBody_ = nullptr;
        } else if (c.body_) {
            for (b2Fixture* f = c.body_->GetFixtureList(); f;) {
                // Read first, because Remove frees the fixture.
                b2Fixture* next = f->GetNext();
                if (ColliderOf(f) == &c) sink.Remove(f);
                f = next;
            }
        }
        c.body_ = nullptr;
        c.FixturesCleared();
    }

    // Puts the collider on its carrier (or a static body of its own) and builds its fixtures.
    void Attach(Collider2D& c) {
        DestroyFixtures(c);
        Rigidbody2D* rb = CarrierOf(c);
        const Transform& frameOwner = rb ? rb->transform() : c.transform();
        if (rb) {
            c.body_ = rb->body_;
            c.attached_ = rb;
        } else {
            b2BodyDef def;
            Affine2D frame = FrameOf(c.transform());
            def.type = b2_staticBody;
            def.position.Set(frame.tx, frame.ty);
            def.angle = c.transform().rotationZ() * Mathf::Deg2Rad;
            c.ownBody_ = world.CreateBody(&def);
            c.body_ = c.ownBody_;
            c.attached_ = nullptr;
        }
        // Body frames carry no scale, so the collider's scale lands in this matrix and is built
        // into its fixtures. With the body at x 10 and a collider at x 12 with scale 2, both
        // unrotated, local x 1 is world x 14 and body x 4.
        c.toBody_ = FrameOf(frameOwner).Inverse() * c.transform().localToWorld();
        // These copies are what SyncCollider compares against, so a collider just built is not
        // built again at the next Sync.
        c.appliedKey_ = c.shapeKey();
        c.appliedLayer_ = ValidLayer(c.layer());
        c.seenVersion_ = c.transform().version();
        c.edited_ = false;
        // The sink's Add reads body_ and toBody_, so both must be set by now.
        c.CreateFixtures(sink);
    }

    // Box2D's Refilter marks existing contacts for a new filter test and has the broad phase look
    // at the fixture again, so pairs can both end and appear.
    void Refilter(Collider2D& c) {
        if (!c.body_) return;
        for (b2Fixture* f = c.body_->GetFixtureList(); f; f = f->GetNext())
            if (ColliderOf(f) == &c) f->Refilter();
        refiltered = true;
    }

    void SyncCollider(Collider2D& c) {
        // A missing body or a changed shape key calls for a full rebuild, whatever the transform
        // did.
        if (!c.body_ || c.shapeKey() != c.appliedKey_) {
            Attach(c);
            return;
        }
        const Transform& t = c.transform();
        if (t.version() == c.seenVersion_) return;
        c.seenVersion_ = t.version();
        Rigidbody2D* rb = CarrierOf(c);
        if (rb != c.attached_.get()) {
            Attach(c);  // reparented onto or off a body
            return;
        }
        // A collider without a carrier is its own frame, so moving it leaves toBody_ as it was; a
        // collider carried along by its body keeps the same matrix too. Neither needs new
        // fixtures.
        const Transform& frameOwner = rb ? rb->transform() : t;
        Affine2D frame = FrameOf(frameOwner);
        if (!Near(frame.Inverse() * t.localToWorld(), c.toBody_)) {
            Attach(c);  // scaled, or moved on its body
            return;
        }
        // Moving the static body keeps the fixtures in place on it, which is cheaper than Attach.
        if (c.ownBody_) c.ownBody_->SetTransform(b2Vec2(frame.tx, frame.ty), t.rotationZ() * Mathf::Deg2Rad);
        if (int layer = ValidLayer(c.layer()); layer != c.appliedLayer_) {
            c.appliedLayer_ = layer;
            Refilter(c);
        }
    }

    void AddCollider(Collider2D& c) {
        if (c.registered_) return;
        c.registered_ = true;
        colliders.push_back(&c);
        Attach(c);
        FlushMass();
    }

    void RemoveCollider(Collider2D& c) {
        if (!c.registered_) return;
        DestroyFixtures(c);
        c.attached_ = nullptr;
        c.registered_ = false;
        c.edited_ = false;
        std::erase(colliders, &c);
        // The list holds raw pointers that the next Sync would follow.
        std::erase(edited, &c);
        FlushMass();
        contacts.ColliderRemoved(c);  // scripts run here: everything above is settled first
    }

    // Brings Box2D up to date with the scene: settings, script moves, shapes, layers, tile edits.
    void Sync() {
        for (Rigidbody2D* rb : bodies) {
            ApplySettings(*rb);
            Teleport(*rb);
        }
        for (Collider2D* c : colliders)
            SyncCollider(*c);
        // Taken out first, so an edit marked while ApplyEdits runs goes into a fresh list instead
        // of growing the one being walked. clear() gives the moved-from vector a known state.
        auto pending = std::move(edited);
        edited.clear();
        for (Collider2D* c : pending) {
            // Cleared before ApplyEdits, since MarkEdited ignores a collider that still has the
            // flag.
            c->edited_ = false;
            if (c->registered_ && c->body_) c->ApplyEdits(sink);
        }
        if (matrixChanged) {
            // Several matrix changes since the last Sync cost a single pass over the fixtures.
            matrixChanged = false;
            for (b2Body* b = world.GetBodyList(); b; b = b->GetNext())
                for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext())
                    f->Refilter();
            refiltered = true;
        }
        if (refiltered) {
            // Box2D looks for the pairs a refilter lets through only after its next solve; look now, so
            // a layer change takes effect in this step like any other. The world is not stepping here.
            refiltered = false;
            const_cast<b2ContactManager&>(world.GetContactManager()).FindNewContacts();
        }
        // Comes last so that a body touched by several of the changes above has its mass set once.
        FlushMass();
    }

    // --- the step ---

    struct Motion {
        Rigidbody2D* rb;
        b2Vec2 position;
        float angle;
        // The velocity before a move target replaces it, given back after the solve.
        b2Vec2 savedVelocity;
        bool moving;
    };

    // The order matters: velocities are prepared, Box2D solves, positions are corrected,
    // transforms are written, and only then do contacts go out. Scripts called from Dispatch
    // therefore see bodies and transforms that agree.
    void StepWorld(float seconds) {
        Sync();
        std::vector<Motion> motions;
        motions.reserve(bodies.size());
        for (Rigidbody2D* rb : bodies) {
            b2Body* body = rb->body_;
            Motion m{rb, body->GetPosition(), body->GetAngle(), body->GetLinearVelocity(), false};
            // Going from x 2 to x 3 in 0.02 seconds takes a velocity of 1 / 0.02 = 50. The test on
            // seconds guards that division.
            if (rb->moveTarget_ && body->GetType() != b2_staticBody && seconds > 0) {
                // Drive it there over the step, so the solver and the sweep see the move.
                body->SetLinearVelocity(b2Vec2((rb->moveTarget_->x - m.position.x) / seconds,
                                               (rb->moveTarget_->y - m.position.y) / seconds));
                m.moving = true;
            }
            if (body->GetType() == b2_dynamicBody) {
                // Box2D keeps integrating a spin given before the rotation was fixed.
                if (rb->freezeRotation()) body->SetAngularVelocity(0);
                b2Vec2 v = body->GetLinearVelocity();
                // Stops a frozen axis from carrying speed into the solve; what the solve itself
                // adds is taken out afterwards.
                if (rb->constraints & RigidbodyConstraints2D::FreezePositionX) v.x = 0;
                if (rb->constraints & RigidbodyConstraints2D::FreezePositionY) v.y = 0;
                body->SetLinearVelocity(v);
            }
            motions.push_back(m);
        }

        // Must come before Step, during which BeginContact feeds the tracker.
        contacts.BeginStep();
        world.Step(seconds, kVelocityIterations, kPositionIterations);

        std::vector<b2Body*> kinematic;
        for (Motion& m : motions) {
            Rigidbody2D& rb = *m.rb;
            b2Body* body = rb.body_;
            if (m.moving) {
                // Contacts, damping or Box2D's limit on travel per step may have kept the body
                // short of its target, so it is placed there exactly. The driving velocity goes
                // too, or the body would fly on after the move.
                body->SetTransform(ToB2(*rb.moveTarget_), body->GetAngle());
                body->SetLinearVelocity(m.savedVelocity);
            }
            // Cleared for every body, so a target that could not be followed, as on a static body
            // or with seconds 0, does not linger.
            rb.moveTarget_.reset();
            if (body->GetType() == b2_dynamicBody &&
                (rb.constraints & RigidbodyConstraints2D::FreezePosition)) {
                // Gravity and impulses act inside the solve and can shift a frozen axis: y 3 may
                // come out as 2.997 and is set back to 3 with no speed. This runs after the move
                // target, so a frozen axis wins over it.
                b2Vec2 p = body->GetPosition(), v = body->GetLinearVelocity();
                if (rb.constraints & RigidbodyConstraints2D::FreezePositionX) p.x = m.position.x, v.x = 0;
                if (rb.constraints & RigidbodyConstraints2D::FreezePositionY) p.y = m.position.y, v.y = 0;
                body->SetTransform(p, body->GetAngle());
                body->SetLinearVelocity(v);
            }
            if (body->GetType() == b2_kinematicBody) kinematic.push_back(body);
            WriteBack(rb, m);
        }
        contacts.Collect(world, kinematic, *this);
        contacts.Dispatch();
    }

    // Bodies the step moved put their transform where the body is.
    static void WriteBack(Rigidbody2D& rb, const Motion& before) {
        b2Body* body = rb.body_;
        b2Vec2 p = body->GetPosition();
        float angle = body->GetAngle();
        // Exact comparison is right here: a body at rest keeps the very same numbers, and leaving
        // its transform alone avoids a new version and rounding through degrees.
        if (p == before.position && angle == before.angle) return;
        Transform& t = rb.transform();
        // Physics knows no depth, so z is carried over from the transform.
        t.SetPosition({p.x, p.y, t.position().z});
        if (angle != before.angle) t.SetRotationZ(angle * Mathf::Rad2Deg);
        rb.seenVersion_ = t.version();
    }

    // --- queries ---

    std::vector<Collider2D*> Overlap(const b2Shape& shape, const b2Transform& xf, int mask, bool all) {
        Sync();
        // Two stages: the bounding box picks candidates from Box2D's tree, then b2TestOverlap
        // compares the actual shapes.
        b2AABB box;
        shape.ComputeAABB(&box, xf, 0);
        Candidates candidates;
        world.QueryAABB(&candidates, box);
        std::vector<Collider2D*> out;
        for (b2Fixture* f : candidates.found) {
            Collider2D* c = ColliderOf(f);
            if (!c || !InMask(c->layer(), mask)) continue;
            if (f->IsSensor() && !Physics2D::queriesHitTriggers) continue;
            // A collider may have many fixtures; once it is listed, the costlier shape test is
            // skipped for the others.
            if (std::find(out.begin(), out.end(), c) != out.end()) continue;
            if (b2TestOverlap(&shape, 0, f->GetShape(), 0, xf, f->GetBody()->GetTransform()))
                out.push_back(c);
        }
        // The tree's order depends on how things moved. Sorting by instance id makes results
        // repeatable, and the single form keeps the lowest id.
        std::sort(out.begin(), out.end(), [](const Collider2D* x, const Collider2D* y) {
            return x->GetInstanceID() < y->GetInstanceID();
        });
        if (!all && out.size() > 1) out.resize(1);
        return out;
    }
};

// The flag is static and outlives an engine, so a new world sets it back.
PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) { Physics2D::queriesHitTriggers = true; }

// Defined here because unique_ptr needs the complete Impl to destroy it.
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::Step(float seconds) { impl_->StepWorld(seconds); }

void PhysicsWorld::OnSceneUnloaded() {
    // The old scene's colliders left on their own; drop whatever refers to them.
    impl_->contacts.Purge();
    std::erase_if(impl_->edited, [](const Collider2D* c) { return !c->registered_; });
}

Vector2 PhysicsWorld::gravity() const { return FromB2(impl_->world.GetGravity()); }
void PhysicsWorld::SetGravity(Vector2 gravity) { impl_->world.SetGravity(ToB2(gravity)); }

void PhysicsWorld::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    // ValidLayer changes only out-of-range values, so a difference means the layer is invalid.
    if (ValidLayer(layerA) != layerA || ValidLayer(layerB) != layerB) {
        Log::Error("IgnoreLayerCollision: layers {} and {} must be 0..31", layerA, layerB);
        return;
    }
    // Called for both orders to keep the matrix symmetric: ignoring layers 1 and 3 sets bit 3 in
    // row 1 (8) and bit 1 in row 3 (2).
    auto set = [&](int a, int b) {
        std::uint32_t bit = 1u << b;
        auto& row = impl_->ignored[static_cast<std::size_t>(a)];
        row = ignore ? (row | bit) : (row & ~bit);
    };
    set(layerA, layerB);
    set(layerB, layerA);
    // Existing contacts are not tested again until the next Sync.
    impl_->matrixChanged = true;
}

bool PhysicsWorld::GetIgnoreLayerCollision(int layerA, int layerB) const {
    if (ValidLayer(layerA) != layerA || ValidLayer(layerB) != layerB) return false;
    return (impl_->ignored[static_cast<std::size_t>(layerA)] >> layerB) & 1u;
}

std::vector<RaycastHit2D> PhysicsWorld::Raycast(Vector2 origin, Vector2 direction, float distance,
                                                int layerMask, bool all) {
    Vector2 dir = direction.normalized();
    // Box2D asserts on a ray without length. Writing the test as a negation also turns away a NaN
    // distance.
    if (dir == Vector2{} || !(distance > 0)) return {};
    impl_->Sync();
    // An infinite end point cannot be used in the cast. Box2D's fractions refer to this shortened
    // length, so distances must be computed from it as well.
    float length = std::min(distance, kLongestRay);
    RayHits hits(layerMask, all);
    impl_->world.RayCast(&hits, ToB2(origin), ToB2(origin + dir * length));

    std::map<const Collider2D*, RaycastHit2D> nearest;  // one hit per collider: the nearest
    for (auto& [fixture, hit] : hits.hits) {
        hit.distance = hit.fraction * length;
        if (fixture->GetShape()->GetType() == b2Shape::e_polygon) {
            // Box2D hits the core of a box; its surface lies one skin further out.
            float cosine = std::max(std::fabs(Vector2::Dot(dir, hit.normal)), kMinimumRayCosine);
            // Head on, a skin of 0.01 moves a hit at 5.01 back to 5; at 60 degrees from the normal
            // the cosine is 0.5 and the step back is 0.02. A start within the skin gives 0.
            hit.distance = std::max(0.0f, hit.distance - fixture->GetShape()->m_radius / cosine);
            // Point and fraction are derived again so that they agree with the corrected distance.
            hit.point = origin + dir * hit.distance;
            hit.fraction = hit.distance / length;
        }
        if (hit.distance > distance) continue;
        // Fixtures of one collider are compared after the skin correction, so the nearest surface
        // counts, not the nearest core.
        auto [it, fresh] = nearest.try_emplace(hit.collider, hit);
        if (!fresh && hit.distance < it->second.distance) it->second = hit;
    }
    std::vector<RaycastHit2D> out;
    for (const auto& [collider, hit] : nearest)
        out.push_back(hit);
    // The map is ordered by address, which says nothing about the ray. Equal distances fall back
    // to the instance id for a repeatable order.
    std::sort(out.begin(), out.end(), [](const RaycastHit2D& x, const RaycastHit2D& y) {
        if (x.distance != y.distance) return x.distance < y.distance;
        return x.collider->GetInstanceID() < y.collider->GetInstanceID();
    });
    if (!all && out.size() > 1) out.resize(1);
    return out;
}

std::vector<Collider2D*> PhysicsWorld::OverlapBox(Vector2 center, Vector2 size, float angleDegrees,
                                                  int layerMask, bool all) {
    b2PolygonShape box = QueryBox(size);
    b2Transform xf(ToB2(center), b2Rot(angleDegrees * Mathf::Deg2Rad));
    return impl_->Overlap(box, xf, layerMask, all);
}

std::vector<Collider2D*> PhysicsWorld::OverlapCircle(Vector2 center, float radius, int layerMask, bool all) {
    b2CircleShape circle;
    // A negative radius becomes 0, which tests a single point; Physics2D::OverlapPoint relies on
    // that.
    circle.m_radius = std::max(radius, 0.0f);
    b2Transform xf(ToB2(center), b2Rot(0));
    return impl_->Overlap(circle, xf, layerMask, all);
}

void PhysicsWorld::Add(Rigidbody2D& body) { impl_->AddBody(body); }
void PhysicsWorld::Remove(Rigidbody2D& body) { impl_->RemoveBody(body); }
void PhysicsWorld::Add(Collider2D& collider) { impl_->AddCollider(collider); }
void PhysicsWorld::Remove(Collider2D& collider) { impl_->RemoveCollider(collider); }

void PhysicsWorld::MarkEdited(Collider2D& collider) {
    // The flag keeps a collider from being queued twice between syncs. One that is not registered
    // gets its fixtures when it is added.
    if (!collider.registered_ || collider.edited_) return;
    collider.edited_ = true;
    impl_->edited.push_back(&collider);
}

// Includes the static bodies made for colliders without a carrier.
int PhysicsWorld::bodyCount() const { return impl_->world.GetBodyCount(); }

int PhysicsWorld::fixtureCount() const {
    int count = 0;
    for (const b2Body* b = impl_->world.GetBodyList(); b; b = b->GetNext())
        for (const b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext())
            ++count;
    return count;
}

// Asks the tracker because Box2D's own contact list also holds pairs whose bounding boxes overlap
// while the shapes stay apart.
int PhysicsWorld::touchingPairCount() const { return static_cast<int>(impl_->contacts.pairCount()); }

}  // namespace engine
