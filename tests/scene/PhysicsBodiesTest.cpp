/*
 * Checks how physics bodies, colliders and contacts behave as scene objects move, change,
 * disappear or arrive. Each test builds a small scene, runs a number of fixed steps and then reads
 * positions or the events that probes on the objects recorded. Movers push kinematic objects along
 * by a set distance per step, and OnFirstHit changes the scene from inside a collision callback,
 * while a step is still being worked through. The expected distances rest on a step of 0.02
 * seconds, so velocity times 0.02 times the number of steps gives the path. Time::timeScale is
 * global and has to be set back to 1 after a test stops it.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "PhysicsProbe.h"
#include "engine/core/Objects.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics2D.h"

using namespace engine;
using vexmoor::test::MakeBox;
using vexmoor::test::MakeWall;
using vexmoor::test::Mover;
using vexmoor::test::PhysicsScene;
using vexmoor::test::Probe;
using vexmoor::test::ProbeOf;

namespace {

// Reacts to its first collision by doing something drastic to an object.
class OnFirstHit : public Component {
public:
    // Left empty, the component does nothing. The object that carries it is passed in, so the
    // action can destroy or deactivate its own owner.
    std::function<void(GameObject& self, const Collision2D& hit)> action;
    void OnCollisionEnter2D(const Collision2D& hit) override {
        // The exchange empties the member before the call, so the action runs once even if it
        // causes another collision. The function that runs is a temporary, so it does not depend
        // on a member the action might destroy.
        if (action) std::exchange(action, nullptr)(gameObject(), hit);
    }
};

}  // namespace

// Five steps of 0.02 seconds at speed 10 move the shell by exactly 1. In the same 0.1 seconds
// gravity pulls the other box down by about 0.049, and the check asks for at least 90 percent of
// that.
TEST(PhysicsBodies, DynamicBodiesWriteTheirPoseBackAndScriptMovesTeleport) {
    PhysicsScene world([](Scene& s) {
        MakeBox(s, "Shell", {0, 0}, {0.25f, 0.25f}, BodyType::Dynamic)
            .GetComponent<Rigidbody2D>()
            ->SetVelocity({10, 0});
        MakeBox(s, "Faller", {0, 10}, {1, 1}, BodyType::Dynamic).GetComponent<Rigidbody2D>()->gravityScale =
            1;
    });
    world.Steps(5);
    EXPECT_NEAR(world.Get("Shell").transform().position().x, 1.0f, 1e-4);
    EXPECT_LT(world.Get("Faller").transform().position().y, 10 - 0.5f * 9.81f * 0.1f * 0.1f * 0.9f)
        << "gravity";

    world.Get("Shell").transform().SetPosition({-5, 3});
    // The position set by script is taken over first and the velocity then adds 10 times 0.02, so
    // the shell ends at -4.8 and not at -5.
    world.Steps(1);
    auto* rb = world.Get("Shell").GetComponent<Rigidbody2D>();
    EXPECT_NEAR(rb->position().x, -5 + 0.2f, 1e-4) << "teleported, then moved on by its velocity";
    EXPECT_NEAR(rb->position().y, 3, 1e-4);
}

TEST(PhysicsBodies, MovePositionAndConstraints) {
    PhysicsScene world([](Scene& s) {
        MakeBox(s, "Tank", {0, 0}, {2, 2}, BodyType::Kinematic);
        auto& crate = MakeBox(s, "Crate", {0, 10}, {1, 1}, BodyType::Dynamic);
        auto& rb = *crate.GetComponent<Rigidbody2D>();
        rb.SetVelocity({3, 4});
        rb.SetAngularVelocity(90);
        // Set after the velocities, so the constraints have to hold back motion the body already
        // has: x and the rotation stay put while y keeps its speed of 4.
        rb.constraints = RigidbodyConstraints2D::FreezePositionX | RigidbodyConstraints2D::FreezeRotation;
    });
    // A kinematic body reaches the target within one step. The speed needed to get there must not
    // remain, or the tank would drift on.
    world.Get("Tank").GetComponent<Rigidbody2D>()->MovePosition({1, 0});
    world.Steps(1);
    EXPECT_EQ(world.Get("Tank").transform().position(), (Vector3{1, 0, 0}));
    EXPECT_EQ(world.Get("Tank").GetComponent<Rigidbody2D>()->velocity(), (Vector2{}))
        << "the drive ends there";

    // With the step above this makes five, so y grows by 4 times 0.02 times 5, from 10 to 10.4.
    world.Steps(4);
    auto& crate = world.Get("Crate").transform();
    EXPECT_EQ(crate.position().x, 0) << "x is frozen";
    EXPECT_NEAR(crate.position().y, 10 + 4 * 0.02f * 5, 1e-3);
    EXPECT_EQ(crate.rotationZ(), 0) << "rotation is frozen";

    // Changing the constraints between steps must take effect too, so y stays at 10.4 although two
    // more steps run.
    world.Get("Crate").GetComponent<Rigidbody2D>()->constraints = RigidbodyConstraints2D::FreezeAll;
    world.Steps(2);
    EXPECT_NEAR(crate.position().y, 10.4f, 1e-3);
}

// The hull has the collider and its parent has the body, so moving the tank carries the hull into
// the wall. The contact is reported to both objects, but the wall still hears of it once.
TEST(PhysicsBodies, AColliderOnAChildRidesTheParentBodyAndBothObjectsHear) {
    PhysicsScene world([](Scene& s) {
        MakeWall(s, "Wall", {{5, 0}});
        auto& tank = s.CreateGameObject("Tank");
        auto& rb = tank.AddComponent<Rigidbody2D>();
        rb.bodyType = BodyType::Kinematic;
        tank.AddComponent<Probe>();
        tank.AddComponent<Mover>().perStep = {0.5f, 0};
        auto& hull = s.CreateGameObject("Hull", &tank.transform());
        hull.transform().SetLocalPosition({0, 0.5f});
        hull.AddComponent<BoxCollider2D>().size = {1, 1};
        hull.AddComponent<Probe>();
    });
    auto* collider = world.Get("Hull").GetComponent<Collider2D>();
    EXPECT_EQ(collider->attachedRigidbody(), world.Get("Tank").GetComponent<Rigidbody2D>());
    world.Steps(10);
    EXPECT_EQ(ProbeOf(world.Get("Hull")).Count("CollisionEnter"), 1);
    EXPECT_EQ(ProbeOf(world.Get("Tank")).Count("CollisionEnter"), 1);
    EXPECT_EQ(ProbeOf(world.Get("Wall")).Count("CollisionEnter"), 1) << "once, not once per receiver";

    // Without its body the collider stays where it is, static.
    Destroy(*world.Get("Tank").GetComponent<Rigidbody2D>());
    // The body is gone after this step. The collider must then report no body, yet still be found
    // by a query at its place.
    world.Steps(1);
    EXPECT_EQ(collider->attachedRigidbody(), nullptr);
    auto here = Physics2D::OverlapCircleAll(world.Get("Hull").transform().position(), 0.1f);
    EXPECT_NE(std::find(here.begin(), here.end(), collider), here.end());
}

TEST(PhysicsBodies, ScaleAppliesToShapes) {
    PhysicsScene world([](Scene& s) {
        auto& big = MakeBox(s, "Big", {0, 0}, {1, 1});
        big.transform().SetLocalScale({2, 3, 1});
        big.GetComponent<BoxCollider2D>()->offset = {0.5f, 0};
        auto& ball = s.CreateGameObject("Ball");
        ball.transform().SetPosition({10, 0});
        ball.transform().SetLocalScale({2, 1, 1});
        ball.AddComponent<CircleCollider2D>().radius = 0.5f;
    });
    // The scale applies to the size and the offset: a width of 1 becomes 2, a height of 1 becomes
    // 3 and the offset of 0.5 becomes 1, so the box runs from 0 to 2 and from -1.5 to 1.5.
    EXPECT_EQ(world.Get("Big").GetComponent<Collider2D>()->bounds(), (Rect{0, -1.5f, 2, 3}));
    EXPECT_EQ(Physics2D::OverlapPoint({1.9f, 1.4f}), world.Get("Big").GetComponent<Collider2D>());
    // A circle stays a circle and takes the larger scale, so its radius is 0.5 times 2, and a
    // point 0.9 above the centre is inside.
    EXPECT_EQ(Physics2D::OverlapPoint({10, 0.9f}), world.Get("Ball").GetComponent<Collider2D>());
    world.Get("Big").transform().SetLocalScale({1, 1, 1});
    // No step runs between the new scale and this query, so the query itself must see the new
    // shape, which now ends at x = 1.
    EXPECT_EQ(Physics2D::OverlapPoint({1.9f, 1.4f}), nullptr) << "a new scale rebuilds the shape";
}

TEST(PhysicsBodies, DisablingAColliderEndsItsContactsAtOnceAndEnablingBringsThemBack) {
    PhysicsScene world([](Scene& s) {
        MakeWall(s, "Wall", {{0, 0}});
        MakeBox(s, "Tank", {0.5f, 0.5f}, {1, 1}, BodyType::Kinematic);
    });
    world.Steps(1);
    auto* box = world.Get("Tank").GetComponent<BoxCollider2D>();
    // The exit is expected without another step, on both sides of the contact. The two steps
    // afterwards must not report it again.
    box->SetEnabled(false);
    EXPECT_EQ(ProbeOf(world.Get("Tank")).Phases(),
              (std::vector<std::string>{"CollisionEnter", "CollisionExit"}));
    EXPECT_EQ(ProbeOf(world.Get("Wall")).Phases(),
              (std::vector<std::string>{"CollisionEnter", "CollisionExit"}));
    world.Steps(2);
    EXPECT_EQ(ProbeOf(world.Get("Wall")).events.size(), 2u);
    box->SetEnabled(true);
    world.Steps(1);
    EXPECT_EQ(ProbeOf(world.Get("Wall")).events.back().phase, "CollisionEnter");
}

TEST(PhysicsBodies, AnObjectDestroyedInItsCallbackHearsNothingMoreAndTheOtherSeesItLeave) {
    PhysicsScene world([](Scene& s) {
        MakeWall(s, "Wall", {{5, 0}});
        auto& shell = MakeBox(s, "Shell", {3, 0.5f}, {0.5f, 0.5f}, BodyType::Kinematic);
        shell.AddComponent<Mover>().perStep = {0.5f, 0};
        shell.AddComponent<OnFirstHit>().action = [](GameObject& self, const Collision2D&) { Destroy(self); };
    });
    world.Steps(6);
    EXPECT_EQ(ProbeOf(world.Get("Wall")).Phases(),
              (std::vector<std::string>{"CollisionEnter", "CollisionExit"}));
    EXPECT_EQ(world.scene().Find("Shell"), nullptr);
    // Destroying the shell must also drop its pair from the world's list, or the count would still
    // include an object that is gone.
    EXPECT_EQ(world.engine().engine().physics().touchingPairCount(), 0);
}

// The shell sits on the border between the two walls, so both contacts begin in one step.
// Deactivating it during the first callback must cancel the one still waiting.
TEST(PhysicsBodies, ADeactivatedObjectGetsNoMoreCallbacksInTheSameStep) {
    PhysicsScene world([](Scene& s) {
        MakeWall(s, "Wall", {{5, 0}});
        MakeWall(s, "Other", {{5, 1}});
        auto& shell = MakeBox(s, "Shell", {3, 1}, {0.5f, 0.5f}, BodyType::Kinematic);  // meets both at once
        shell.AddComponent<Mover>().perStep = {0.5f, 0};
        shell.AddComponent<OnFirstHit>().action = [](GameObject& self, const Collision2D&) {
            self.SetActive(false);
        };
    });
    world.Steps(6);
    EXPECT_EQ(ProbeOf(world.Get("Wall")).Phases(),
              (std::vector<std::string>{"CollisionEnter", "CollisionExit"}));
    EXPECT_EQ(world.scene().Find("Shell"), nullptr) << "inactive";
    EXPECT_TRUE(ProbeOf(world.Get("Other")).events.empty()) << "its turn came after the shell had gone";
}

// The new box is created at the shell's position, in the middle of a callback. It overlaps the
// shell from the start, so its first contact shows that it joined the world.
TEST(PhysicsBodies, CollidersAddedInACallbackJoinFromTheNextStep) {
    PhysicsScene world([](Scene& s) {
        MakeWall(s, "Wall", {{5, 0}});
        auto& shell = MakeBox(s, "Shell", {3, 0.5f}, {0.5f, 0.5f}, BodyType::Kinematic);
        shell.AddComponent<Mover>().perStep = {0.5f, 0};
        shell.AddComponent<OnFirstHit>().action = [](GameObject& self, const Collision2D&) {
            MakeBox(self.scene(), "Debris", self.transform().position(), {1, 1});
        };
    });
    world.Steps(6);
    ASSERT_NE(world.scene().Find("Debris"), nullptr);
    EXPECT_EQ(ProbeOf(world.Get("Debris")).First("CollisionEnter")->other, "Shell");
}

TEST(PhysicsBodies, SceneUnloadLeavesAnEmptyWorldAndTimeScaleZeroStopsIt) {
    PhysicsScene world([](Scene& s) {
        MakeWall(s, "Wall", {{0, 0}, {1, 0}});
        MakeBox(s, "Tank", {0.5f, 0.5f}, {1, 1}, BodyType::Kinematic);
        MakeBox(s, "Shell", {5, 5}, {0.25f, 0.25f}, BodyType::Dynamic)
            .GetComponent<Rigidbody2D>()
            ->SetVelocity({1, 0});
    });
    world.Steps(1);
    Time::timeScale = 0;
    Vector3 before = world.Get("Shell").transform().position();
    // Frames still run at a time scale of zero, but no physics step does, so the position must be
    // exactly the same.
    world.engine().Frames(10);
    EXPECT_EQ(world.Get("Shell").transform().position(), before);
    Time::timeScale = 1;

    auto& physics = world.engine().engine().physics();
    // There has to be a contact before the unload, or the zero below would prove nothing.
    EXPECT_GT(physics.touchingPairCount(), 0);
    world.engine().engine().scenes().Register("Empty", [](Scene&) {});
    SceneManager::LoadScene("Empty");
    // The load is only requested above and the scene changes during this frame, so the counts are
    // read after it.
    world.engine().Frame();
    EXPECT_EQ(physics.bodyCount(), 0);
    EXPECT_EQ(physics.touchingPairCount(), 0);
    world.engine().Frames(3);  // and stepping it is fine
}
