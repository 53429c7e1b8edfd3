/*
 * Turns Box2D contacts into enter, stay and exit callbacks, one pair of colliders at a time. In a
 * step, BeginStep empties the records, Began notes contacts as they start, Collect gathers the
 * touching pairs into found_, and Dispatch compares those with touching_, the pairs scripts
 * already know of. Collect also tests kinematic bodies against static and other kinematic ones,
 * which Box2D leaves unpaired. Callbacks can change touching_ while Dispatch runs, through
 * ColliderRemoved for one, so pairs are looked up again before each delivery.
 */
#include "engine/physics/ContactTracker.h"

#include <box2d/box2d.h>

#include "engine/core/GameObject.h"
#include "engine/core/Lifecycle.h"
#include "engine/physics/Box2DGlue.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine::detail {
namespace {

using physics_detail::Candidates;
using physics_detail::FromB2;

// Relies on the fixture's user data holding a Collider2D pointer; Add drops a fixture whose
// pointer is null.
Collider2D* ColliderOf(b2Fixture* fixture) {
    return reinterpret_cast<Collider2D*>(fixture->GetUserData().pointer);
}

// Box2D's narrow phase for two fixtures that Box2D itself would never pair. Returns the number of
// manifold points (0: apart).
int Collide(b2Fixture* a, b2Fixture* b, b2WorldManifold& out) {
    const b2Shape* sa = a->GetShape();
    const b2Shape* sb = b->GetShape();
    const b2Transform& xa = a->GetBody()->GetTransform();
    const b2Transform& xb = b->GetBody()->GetTransform();
    bool polyA = sa->GetType() == b2Shape::e_polygon, polyB = sb->GetType() == b2Shape::e_polygon;
    b2Manifold manifold;
    bool swapped = false;
    if (polyA && polyB) {
        b2CollidePolygons(&manifold, static_cast<const b2PolygonShape*>(sa), xa,
                          static_cast<const b2PolygonShape*>(sb), xb);
    } else if (polyA) {
        b2CollidePolygonAndCircle(&manifold, static_cast<const b2PolygonShape*>(sa), xa,
                                  static_cast<const b2CircleShape*>(sb), xb);
    } else if (polyB) {
        // Box2D takes the polygon first, so the arguments change places here and the normal is
        // turned back below.
        b2CollidePolygonAndCircle(&manifold, static_cast<const b2PolygonShape*>(sb), xb,
                                  static_cast<const b2CircleShape*>(sa), xa);
        swapped = true;
    } else {
        b2CollideCircles(&manifold, static_cast<const b2CircleShape*>(sa), xa,
                         static_cast<const b2CircleShape*>(sb), xb);
    }
    if (manifold.pointCount == 0) return 0;
    if (swapped) {
        // The manifold is stored relative to the shapes in the order they were collided, so the
        // transforms and radii must be passed in that same order.
        out.Initialize(&manifold, xb, sb->m_radius, xa, sa->m_radius);
        out.normal = -out.normal;  // back to pointing from a to b
    } else {
        out.Initialize(&manifold, xa, sa->m_radius, xb, sb->m_radius);
    }
    return manifold.pointCount;
}

// Calls every live script on the object; stops when a callback destroys or deactivates it.
template <typename F>
void CallScripts(GameObject& object, const char* method, F&& call) {
    // Indexes and rereads the size on each pass, because a callback may add or remove components,
    // which would invalidate an iterator.
    for (std::size_t i = 0; i < object.components().size(); ++i) {
        if (object.isDestroying() || !object.activeInHierarchy()) return;
        Component& script = *object.components()[i];
        if (!script.isActiveAndEnabled()) continue;
        CallSafely(script, method, [&] { call(script); });
    }
}

}  // namespace

namespace {
// Equals an angle of about 2.6 degrees.
constexpr float kSameNormal = 0.999f;  // cosine above which two contact normals count as one face

// Fixtures of one collider that share a face (the cells of a wall) give a pair of points each; keep the
// two outermost points of each face, as one merged wall would, so a shell across two cells reports one
// point in each.
void MergeFaces(std::vector<ContactPoint2D>& contacts) {
    if (contacts.size() <= 2) return;
    struct Face {
        Vector2 normal;
        ContactPoint2D low, high;
        float lowAt, highAt;
    };
    std::vector<Face> faces;
    for (const ContactPoint2D& c : contacts) {
        Face* face = nullptr;
        for (Face& f : faces)
            if (Vector2::Dot(f.normal, c.normal) > kSameNormal) face = &f;
        // Positions are measured along the face. With normal (0, 1) the tangent is (-1, 0), so
        // points at x = 0, 1, 1, 2 measure 0, -1, -1, -2; x = 2 is kept as low, x = 0 as high, and
        // the inner two are dropped.
        Vector2 tangent{-c.normal.y, c.normal.x};
        float at = Vector2::Dot(c.point, tangent);
        if (!face) {
            faces.push_back({c.normal, c, c, at, at});
            continue;
        }
        if (at < face->lowAt) face->low = c, face->lowAt = at;
        if (at > face->highAt) face->high = c, face->highAt = at;
    }
    contacts.clear();
    for (const Face& f : faces) {
        contacts.push_back(f.low);
        // A face with a single position has equal ends and is reported once.
        if (f.highAt > f.lowAt) contacts.push_back(f.high);
    }
}
}  // namespace

bool ContactTracker::Live(const Ref<Collider2D>& collider) { return collider && collider->registered_; }

void ContactTracker::BeginStep() { began_.clear(); }

void ContactTracker::Began(b2Contact& contact) {
    // A shell may touch a wall and bounce off within one step; keep what it looked like when it began.
    BeganContact record;
    record.pointCount = contact.GetManifold()->pointCount;
    b2WorldManifold manifold;
    contact.GetWorldManifold(&manifold);
    record.normal = FromB2(manifold.normal);
    for (int i = 0; i < record.pointCount; ++i) {
        record.points[i] = FromB2(manifold.points[i]);
        record.separations[i] = manifold.separations[i];
    }
    // Box2D announces a contact before solving it, so these are the velocities going into the
    // impact, not those after the bounce.
    record.velocityA = FromB2(contact.GetFixtureA()->GetBody()->GetLinearVelocity());
    record.velocityB = FromB2(contact.GetFixtureB()->GetBody()->GetLinearVelocity());
    began_[&contact] = record;
}

void ContactTracker::Add(b2Fixture* a, b2Fixture* b, const b2WorldManifold* manifold, int pointCount,
                         Vector2 velocityA, Vector2 velocityB) {
    Collider2D* ca = ColliderOf(a);
    Collider2D* cb = ColliderOf(b);
    // Fixtures of the same collider, such as neighbouring cells, are not a pair.
    if (!ca || !cb || ca == cb) return;
    // The lower instance ID is always lo, so a pair lands on the same entry whichever way round
    // Box2D names its fixtures.
    bool swap = ca->GetInstanceID() > cb->GetInstanceID();
    Collider2D* lo = swap ? cb : ca;
    Collider2D* hi = swap ? ca : cb;
    bool trigger = a->IsSensor() || b->IsSensor();
    // The trigger flag is part of the key, so a sensor overlap and a solid contact between the
    // same two colliders are separate pairs.
    Key key{lo->GetInstanceID(), hi->GetInstanceID(), trigger};
    auto [it, fresh] = found_.try_emplace(key);
    Pair& pair = it->second;
    // Bodies and velocities come from the first fixture pair found; further fixtures of the same
    // colliders only add contacts. The bodies are stored so that an exit can still reach the one
    // that carried the collider during the touch.
    if (fresh) {
        pair.lo = lo;
        pair.hi = hi;
        pair.loBody = lo->attached_;
        pair.hiBody = hi->attached_;
        pair.trigger = trigger;
        pair.loVelocity = swap ? velocityB : velocityA;
        pair.hiVelocity = swap ? velocityA : velocityB;
    }
    if (trigger || !manifold) return;
    Vector2 normal = FromB2(manifold->normal);  // from a to b
    // Stored normals run from lo to hi. If a has ID 7 and b has ID 3, b becomes lo and the a-to-b
    // normal must be reversed.
    if (swap) normal = -normal;
    for (int i = 0; i < pointCount; ++i)
        pair.contacts.push_back({FromB2(manifold->points[i]), normal, manifold->separations[i]});
}

void ContactTracker::Collect(b2World& world, const std::vector<b2Body*>& kinematicBodies,
                             b2ContactFilter& filter) {
    found_.clear();
    for (b2Contact* contact = world.GetContactList(); contact; contact = contact->GetNext()) {
        auto began = began_.find(contact);
        bool touching = contact->IsTouching() && contact->IsEnabled();
        // Box2D lists a contact as soon as the bounding boxes overlap, so one that neither touches
        // now nor began in this step is skipped.
        if (!touching && began == began_.end()) continue;
        b2Fixture* a = contact->GetFixtureA();
        b2Fixture* b = contact->GetFixtureB();
        b2WorldManifold manifold;
        int points = 0;
        Vector2 va = FromB2(a->GetBody()->GetLinearVelocity()),
                vb = FromB2(b->GetBody()->GetLinearVelocity());
        // For a contact that began in this step, the velocities from before the impact replace the
        // current ones.
        if (began != began_.end()) {
            va = began->second.velocityA;
            vb = began->second.velocityB;
        }
        if (touching) {
            contact->GetWorldManifold(&manifold);
            points = contact->GetManifold()->pointCount;
        } else {
            // The shapes touched and parted within the step, so the points come from the record.
            // Such a pair still gets its enter now, and its exit comes from a later Dispatch that
            // no longer finds it.
            const BeganContact& record = began->second;
            manifold.normal.Set(record.normal.x, record.normal.y);
            points = record.pointCount;
            for (int i = 0; i < points; ++i) {
                manifold.points[i].Set(record.points[i].x, record.points[i].y);
                manifold.separations[i] = record.separations[i];
            }
        }
        Add(a, b, &manifold, points, va, vb);
    }
    for (b2Body* body : kinematicBodies)
        CollectKinematic(world, body, filter);
    // Merging waits until all fixtures have been added, since one face can spread over several of
    // them.
    for (auto& [key, pair] : found_)
        MergeFaces(pair.contacts);
    began_.clear();  // contact pointers are not to be trusted after the step
}

void ContactTracker::CollectKinematic(b2World& world, b2Body* body, b2ContactFilter& filter) {
    if (!body->IsEnabled()) return;
    for (b2Fixture* fixture = body->GetFixtureList(); fixture; fixture = fixture->GetNext()) {
        b2AABB box;
        // Child index 0 is enough, as polygons and circles have just one child.
        fixture->GetShape()->ComputeAABB(&box, body->GetTransform(), 0);
        Candidates candidates;
        // Box2D's query works on enlarged boxes, so it can return fixtures that are merely near;
        // the exact boxes are compared further down.
        world.QueryAABB(&candidates, box);
        for (b2Fixture* other : candidates.found) {
            b2Body* otherBody = other->GetBody();
            // Pairs with a dynamic body already came from the contact list, and adding them again
            // would double their contacts.
            if (otherBody == body || otherBody->GetType() == b2_dynamicBody) continue;  // Box2D's own
            // Two kinematic bodies see each other twice; keep one, the same one every run.
            if (otherBody->GetType() == b2_kinematicBody &&
                ColliderOf(other)->GetInstanceID() < ColliderOf(fixture)->GetInstanceID())
                continue;
            // Box2D applies the filter only to pairs it makes itself, so these have to ask it
            // explicitly.
            if (!filter.ShouldCollide(fixture, other)) continue;
            b2AABB otherBox;
            other->GetShape()->ComputeAABB(&otherBox, otherBody->GetTransform(), 0);
            if (!b2TestOverlap(box, otherBox)) continue;
            Vector2 va = FromB2(body->GetLinearVelocity()), vb = FromB2(otherBody->GetLinearVelocity());
            // A sensor needs only a yes or no, so Add gets no manifold and records no points.
            if (fixture->IsSensor() || other->IsSensor()) {
                if (b2TestOverlap(fixture->GetShape(), 0, other->GetShape(), 0, body->GetTransform(),
                                  otherBody->GetTransform()))
                    Add(fixture, other, nullptr, 0, va, vb);
                continue;
            }
            b2WorldManifold manifold;
            if (int points = Collide(fixture, other, manifold))
                Add(fixture, other, &manifold, points, va, vb);
        }
    }
}

void ContactTracker::Dispatch() {
    // Every change in key order, so the same game calls its scripts in the same order.
    std::vector<std::pair<Key, Phase>> events;
    auto was = touching_.begin();
    auto now = found_.begin();
    // Walks both maps side by side in key order. With A and B in touching_ and B and C in found_,
    // A exits, B stays and C enters.
    while (was != touching_.end() || now != found_.end()) {
        if (now == found_.end() || (was != touching_.end() && was->first < now->first)) {
            events.emplace_back(was++->first, Phase::Exit);
        } else if (was == touching_.end() || now->first < was->first) {
            events.emplace_back(now++->first, Phase::Enter);
        } else {
            events.emplace_back(now->first, Phase::Stay);
            ++was;
            ++now;
        }
    }
    // Callbacks may disable colliders (ending their pairs at once) or add new ones; each event checks
    // what is still true when its turn comes.
    for (const auto& [key, phase] : events) {
        if (phase == Phase::Exit) {
            auto it = touching_.find(key);
            // The pair is already gone if an earlier callback had a collider removed, and its exit
            // was delivered then.
            if (it == touching_.end()) continue;
            Pair pair = std::move(it->second);
            // Erased before the scripts run, so that a callback which removes one of the colliders
            // cannot trigger this exit a second time.
            touching_.erase(it);
            pair.contacts.clear();
            Deliver(pair, phase);
            continue;
        }
        auto found = found_.find(key);
        if (found == found_.end() || !Live(found->second.lo) || !Live(found->second.hi)) continue;
        if (phase == Phase::Stay && !touching_.contains(key)) continue;  // ended by a callback meanwhile
        // Stored before delivery, so if the callback removes a collider, ColliderRemoved finds the
        // pair and sends its exit. For a stay this also refreshes the velocities and contacts.
        touching_[key] = found->second;
        Deliver(found->second, phase);
    }
    found_.clear();
}

void ContactTracker::ColliderRemoved(const Collider2D& collider) {
    // Ended pairs are moved out first and reported afterwards, because a callback may change
    // touching_ and would break the loop over it.
    std::vector<Pair> ended;
    for (auto it = touching_.begin(); it != touching_.end();) {
        if (it->second.lo.get() == &collider || it->second.hi.get() == &collider) {
            ended.push_back(std::move(it->second));
            it = touching_.erase(it);
        } else {
            ++it;
        }
    }
    for (Pair& pair : ended) {
        pair.contacts.clear();
        Deliver(pair, Phase::Exit);
    }
}

// Forgets pairs with a collider that is gone or out of the world, without calling any script, and
// discards what was gathered for the current step.
void ContactTracker::Purge() {
    std::erase_if(touching_,
                  [](const auto& entry) { return !Live(entry.second.lo) || !Live(entry.second.hi); });
    found_.clear();
    began_.clear();
}

void ContactTracker::Deliver(const Pair& pair, Phase phase) {
    // The lo side hears first, which keeps the order fixed within a pair.
    DeliverSide(pair, phase, false);
    DeliverSide(pair, phase, true);
}

void ContactTracker::DeliverSide(const Pair& pair, Phase phase, bool oursIsHi) {
    Collider2D* ours = (oursIsHi ? pair.hi : pair.lo).get();
    Collider2D* other = (oursIsHi ? pair.lo : pair.hi).get();
    // Checked for each side, since scripts called for the first side may have destroyed a
    // collider.
    if (!ours || !other) return;
    // An enter or stay is dropped once either collider has left the world. Exits pass, because
    // leaving the world is one of the things that cause them.
    if (phase != Phase::Exit && (!ours->registered_ || !other->registered_)) return;
    Rigidbody2D* ourBody = (oursIsHi ? pair.hiBody : pair.loBody).get();

    // The collider's own object hears of it, and so does the object of the body that carries it.
    GameObject* receivers[2] = {&ours->gameObject(), nullptr};
    // When the collider sits on the body's own object, that object is told only once.
    if (ourBody && &ourBody->gameObject() != receivers[0]) receivers[1] = &ourBody->gameObject();

    // Trigger callbacks receive just the other collider, so no Collision2D is built for them.
    if (pair.trigger) {
        const char* method = phase == Phase::Enter  ? "OnTriggerEnter2D"
                             : phase == Phase::Stay ? "OnTriggerStay2D"
                                                    : "OnTriggerExit2D";
        for (GameObject* receiver : receivers) {
            if (!receiver) continue;
            CallScripts(*receiver, method, [&](Component& script) {
                if (phase == Phase::Enter)
                    script.OnTriggerEnter2D(*other);
                else if (phase == Phase::Stay)
                    script.OnTriggerStay2D(*other);
                else
                    script.OnTriggerExit2D(*other);
            });
        }
        return;
    }

    Collision2D collision;
    collision.collider = other;
    collision.otherCollider = ours;
    collision.rigidbody = (oursIsHi ? pair.loBody : pair.hiBody).get();
    collision.otherRigidbody = ourBody;
    // The other side's velocity minus ours: with lo moving at 3 and hi at -1 along an axis, lo is
    // told -4 and hi is told 4.
    collision.relativeVelocity =
        oursIsHi ? pair.loVelocity - pair.hiVelocity : pair.hiVelocity - pair.loVelocity;
    collision.contacts = pair.contacts;
    // Callbacks expect a normal pointing into our collider. Lo-to-hi already does so for hi; for
    // lo it is flipped, on the copy, so the pair stays intact for the other side.
    if (!oursIsHi)
        for (ContactPoint2D& contact : collision.contacts)
            contact.normal = -contact.normal;
    const char* method = phase == Phase::Enter  ? "OnCollisionEnter2D"
                         : phase == Phase::Stay ? "OnCollisionStay2D"
                                                : "OnCollisionExit2D";
    for (GameObject* receiver : receivers) {
        if (!receiver) continue;
        CallScripts(*receiver, method, [&](Component& script) {
            if (phase == Phase::Enter)
                script.OnCollisionEnter2D(collision);
            else if (phase == Phase::Stay)
                script.OnCollisionStay2D(collision);
            else
                script.OnCollisionExit2D(collision);
        });
    }
}

}  // namespace engine::detail
