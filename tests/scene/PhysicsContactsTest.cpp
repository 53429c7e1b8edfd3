/*
 * Drives boxes into tile walls, other boxes and trigger zones, and checks which collision and
 * trigger callbacks the objects receive. Each test builds a PhysicsScene, runs whole fixed steps
 * and then reads the events that the Probe components have gathered in order since the first step.
 * Start positions, sizes and speeds are chosen so that the step of first overlap can be worked out
 * by hand, so changing one of them means recomputing the step counts and edges that the test
 * expects. The two parameterised suites hold kinematic and dynamic bodies to the same
 * expectations.
 */
#include <gtest/gtest.h>

#include <set>

#include "PhysicsProbe.h"
#include "engine/core/Objects.h"
#include "engine/physics/Physics2D.h"

using namespace engine;
using vexmoor::test::MakeBox;
using vexmoor::test::MakeWall;
using vexmoor::test::Mover;
using vexmoor::test::PhysicsScene;
using vexmoor::test::ProbeOf;

namespace {

constexpr float kTolerance = 0.02f;  // the solver's skin and slop

// A wall two cells high at x = 5..6, y = 0..2, and a 2 × 2 kinematic tank to its left driven by its
// transform, 0.3 units per step.
PhysicsScene TankAndWall() {
    return PhysicsScene([](Scene& s) {
        MakeWall(s, "Wall", {{5, 0}, {5, 1}});
        // Centre 2 plus half the width of 2 puts the right edge at x = 3, so after n steps it
        // stands at 3 + 0.3n.
        auto& tank = MakeBox(s, "Tank", {2, 1}, {2, 2}, BodyType::Kinematic);
        tank.AddComponent<Mover>().perStep = {0.3f, 0};
    });
}

// Maps each contact to the wall cell it struck. The normal points out of the wall, so stepping
// 0.01 against it moves a point lying on a cell face into that cell: (5, 0.75) with normal (-1, 0)
// becomes (5.01, 0.75), which is cell (5, 0). The set drops duplicates and makes the order of
// contacts irrelevant.
std::set<Vector2Int> CellsBehind(const std::vector<ContactPoint2D>& contacts, const Tilemap& map) {
    std::set<Vector2Int> cells;
    for (const auto& c : contacts)
        cells.insert(map.WorldToCell(c.point - c.normal * 0.01f));
    return cells;
}

}  // namespace

TEST(PhysicsContacts, KinematicBoxDrivenIntoTileMapEntersStaysAndExits) {
    auto world = TankAndWall();
    auto& tank = world.Get("Tank");
    auto& probe = ProbeOf(tank);

    world.Steps(6);  // right edge at 4.8: short of the wall
    EXPECT_TRUE(probe.events.empty());
    world.Steps(1);  // 5.1: into the first column
    // Fatal on a mismatch, because the next line indexes the first event.
    ASSERT_EQ(probe.Phases(), std::vector<std::string>{"CollisionEnter"});
    // A reference into the event vector, usable only until the next Steps call: new events may
    // reallocate the vector.
    const auto& enter = probe.events[0];
    EXPECT_EQ(enter.other, "Wall");
    ASSERT_FALSE(enter.contacts.empty());
    for (const auto& c : enter.contacts) {
        EXPECT_NEAR(c.normal.x, -1, 1e-4) << "the normal points from the wall into the tank";
        EXPECT_NEAR(c.normal.y, 0, 1e-4);
        // The overlap runs from the wall face at x = 5 to the tank's edge at 5.1, and a contact
        // point may lie anywhere between them.
        EXPECT_GE(c.point.x, 5 - kTolerance);
        EXPECT_LE(c.point.x, 5.1f + kTolerance);
        EXPECT_LT(c.separation, 0);
    }
    // The wall keeps its own record of the same contact, with the other object's name and the
    // normal reversed.
    const auto& wallSide = ProbeOf(world.Get("Wall")).events;
    ASSERT_EQ(wallSide.size(), 1u);
    EXPECT_EQ(wallSide[0].other, "Tank");
    EXPECT_NEAR(wallSide[0].contacts.at(0).normal.x, 1, 1e-4);

    // With no movement the 0.1 overlap remains, so each of the three steps must report one stay.
    tank.GetComponent<Mover>()->perStep = {};
    world.Steps(3);
    EXPECT_EQ(probe.Count("CollisionStay"), 3);

    // One step back takes the right edge from 5.1 to 4.8, clear of the wall, so the exit is due in
    // that very step.
    tank.GetComponent<Mover>()->perStep = {-0.3f, 0};
    world.Steps(1);
    EXPECT_EQ(probe.events.back().phase, "CollisionExit");
    EXPECT_TRUE(probe.events.back().contacts.empty());
    // Further steps apart must not repeat the exit, and the world must hold no leftover touching
    // pair.
    world.Steps(2);
    EXPECT_EQ(probe.Count("CollisionExit"), 1);
    EXPECT_EQ(world.engine().engine().physics().touchingPairCount(), 0);
}

// The case shells depend on: one collision per wall, one contact point in each struck cell.
struct StraddleCase {
    const char* name;
    BodyType body;
};

class PhysicsStraddle : public ::testing::TestWithParam<StraddleCase> {};

TEST_P(PhysicsStraddle, ShellAcrossTwoCellsGetsOneCollisionWithAPointInEachCell) {
    const auto& param = GetParam();
    PhysicsScene world([&](Scene& s) {
        // The shell spans y = 0.75 to 1.25, so it strikes the lower two cells; the third, at y = 2
        // to 3, must get no point.
        MakeWall(s, "Wall", {{5, 0}, {5, 1}, {5, 2}});
        auto& shell = MakeBox(s, "Shell", {3, 1}, {0.5f, 0.5f}, param.body);  // across the cell line y = 1
        // The kinematic shell's right edge starts at 3.25 and moves 0.5 per step, so it first
        // overlaps the wall at step 4, at 5.25. After step 6 its left edge is at 5.75, still
        // inside the wall, so the contact has not ended and begun again.
        if (param.body == BodyType::Kinematic)
            shell.AddComponent<Mover>().perStep = {0.5f, 0};
        else
            shell.GetComponent<Rigidbody2D>()->SetVelocity({25, 0});
    });
    auto& probe = ProbeOf(world.Get("Shell"));
    world.Steps(6);

    ASSERT_EQ(probe.Count("CollisionEnter"), 1) << param.name;
    const auto& hit = *probe.First("CollisionEnter");
    // The count and the set are both needed: the set alone would hide a second point in the same
    // cell, and the count alone would not show which cells were struck.
    EXPECT_EQ(hit.contacts.size(), 2u);
    const auto& map = *world.Get("Wall").GetComponent<Tilemap>();
    EXPECT_EQ(CellsBehind(hit.contacts, map), (std::set<Vector2Int>{{5, 0}, {5, 1}})) << param.name;
    EXPECT_EQ(ProbeOf(world.Get("Wall")).Count("CollisionEnter"), 1);
}

INSTANTIATE_TEST_SUITE_P(Bodies, PhysicsStraddle,
                         ::testing::Values(StraddleCase{"kinematic, moved by its transform",
                                                        BodyType::Kinematic},
                                           StraddleCase{"dynamic, flying by velocity", BodyType::Dynamic}),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // readable case name with its spaces and comma cannot be used here.
                             return std::string(info.param.body == BodyType::Kinematic ? "Kinematic"
                                                                                       : "Dynamic");
                         });

TEST(PhysicsContacts, DynamicShellStopsOnAStaticBoxWithNormalsPointingIntoEachSide) {
    PhysicsScene world([](Scene& s) {
        MakeBox(s, "Target", {0, 5}, {4, 1});  // static: no rigidbody; bottom face at y = 4.5
        auto& shell = MakeBox(s, "Shell", {0, 0}, {0.25f, 0.25f}, BodyType::Dynamic);
        shell.GetComponent<Rigidbody2D>()->SetVelocity({0, 25});
    });
    // All steps run before the events are looked up, since First returns a pointer into a vector
    // that later events could reallocate.
    world.Steps(12);
    const auto* hit = ProbeOf(world.Get("Shell")).First("CollisionEnter");
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->other, "Target");
    ASSERT_FALSE(hit->contacts.empty());
    for (const auto& c : hit->contacts) {
        EXPECT_NEAR(c.normal.y, -1, 1e-4);
        EXPECT_NEAR(c.point.y, 4.5f, kTolerance);
    }
    // Relative velocity is the other object's minus one's own: 0 - 25 = -25 for the shell, and 25
    // - 0 = 25 for the target below. The value must be the one before the solver stops the shell.
    EXPECT_NEAR(hit->relativeVelocity.y, -25, 1e-3)
        << "the target seen from the shell, at the moment of impact";

    const auto* seen = ProbeOf(world.Get("Target")).First("CollisionEnter");
    ASSERT_NE(seen, nullptr);
    EXPECT_NEAR(seen->contacts.at(0).normal.y, 1, 1e-4);
    EXPECT_NEAR(seen->relativeVelocity.y, 25, 1e-3);

    // The shell's half height is 0.125, so its centre may come no higher than 4.375 plus the
    // tolerance.
    EXPECT_LE(world.Get("Shell").transform().position().y, 4.5f - 0.125f + kTolerance) << "no tunnelling";
}

TEST(PhysicsContacts, KinematicBodiesArePushedByNothing) {
    PhysicsScene world([](Scene& s) {
        MakeBox(s, "Tank", {3, 0}, {2, 2}, BodyType::Kinematic);
        auto& crate = MakeBox(s, "Crate", {0, 0}, {1, 1}, BodyType::Dynamic);
        crate.GetComponent<Rigidbody2D>()->SetVelocity({10, 0});
    });
    // The tank's left face is at x = 2 and the crate's half width is 0.5, so the crate's centre
    // can get no further than 1.5 plus the tolerance.
    world.Steps(20);
    // Compared exactly: even a tiny push from the solver would fail here.
    EXPECT_EQ(world.Get("Tank").transform().position(), (Vector3{3, 0, 0}));
    EXPECT_EQ(ProbeOf(world.Get("Tank")).Count("CollisionEnter"), 1);
    EXPECT_LE(world.Get("Crate").transform().position().x, 1.5f + kTolerance);
}

TEST(PhysicsContacts, TwoKinematicBodiesTouchOnce) {
    PhysicsScene world([](Scene& s) {
        MakeBox(s, "Left", {0, 0}, {2, 2}, BodyType::Kinematic).AddComponent<Mover>().perStep = {0.25f, 0};
        MakeBox(s, "Right", {3, 0.5f}, {2, 2}, BodyType::Kinematic);
    });
    world.Steps(5);  // Left's right edge at 2.25, over Right's left edge at 2
    EXPECT_EQ(ProbeOf(world.Get("Left")).Count("CollisionEnter"), 1);
    EXPECT_EQ(ProbeOf(world.Get("Right")).Count("CollisionEnter"), 1);
    // Seen from Right, the normal points from Left into Right, so it is +x.
    EXPECT_NEAR(ProbeOf(world.Get("Right")).First("CollisionEnter")->contacts.at(0).normal.x, 1, 1e-4);
}

// Triggers: the moving body is kinematic (found by our own pass) or dynamic (found by Box2D), and the
// trigger is either the zone or the mover itself.
struct TriggerCase {
    const char* name;
    BodyType mover;
    bool moverIsTrigger;
};

class PhysicsTriggers : public ::testing::TestWithParam<TriggerCase> {};

TEST_P(PhysicsTriggers, PassingThroughEntersStaysAndExitsOnBothSides) {
    const auto& param = GetParam();
    PhysicsScene world([&](Scene& s) {
        auto& zone = MakeBox(s, "Zone", {5, 0}, {1, 1});
        // Exactly one of the two colliders is a trigger in every case, and that is enough to turn
        // the pair's events into trigger events on both sides.
        zone.GetComponent<BoxCollider2D>()->isTrigger = !param.moverIsTrigger;
        auto& mover = MakeBox(s, "Mover", {3, 0}, {0.5f, 0.5f}, param.mover);
        mover.GetComponent<BoxCollider2D>()->isTrigger = param.moverIsTrigger;
        // Dynamic movers are moved through the transform too, so the same step arithmetic holds
        // for all four cases.
        mover.AddComponent<Mover>().perStep = {0.5f, 0};
    });
    world.Steps(8);  // in at step 3 (right edge 4.75), out at step 6 (left edge 5.75)
    // The zone spans x = 4.5 to 5.5 and the mover's centre is at 3 + 0.5n. Steps 4 and 5 give the
    // two stays, and steps 7 and 8 must add nothing after the exit.
    std::vector<std::string> expected{"TriggerEnter", "TriggerStay", "TriggerStay", "TriggerExit"};
    EXPECT_EQ(ProbeOf(world.Get("Mover")).Phases(), expected) << param.name;
    EXPECT_EQ(ProbeOf(world.Get("Zone")).Phases(), expected) << param.name;
    EXPECT_EQ(ProbeOf(world.Get("Zone")).events.at(0).other, "Mover");
    EXPECT_EQ(world.Get("Mover").transform().position().y, 0) << "a trigger never blocks or pushes";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PhysicsTriggers,
    ::testing::Values(TriggerCase{"kinematic mover, trigger zone", BodyType::Kinematic, false},
                      TriggerCase{"kinematic trigger mover, solid zone", BodyType::Kinematic, true},
                      TriggerCase{"dynamic mover, trigger zone", BodyType::Dynamic, false},
                      TriggerCase{"dynamic trigger mover, solid zone", BodyType::Dynamic, true}),
    [](const auto& info) {
        // Both parts are needed, because names within a suite must be unique.
        return std::string(info.param.mover == BodyType::Kinematic ? "Kinematic" : "Dynamic") +
               (info.param.moverIsTrigger ? "TriggerMover" : "TriggerZone");
    });

TEST(PhysicsContacts, KinematicTriggerOverATileMapCounts) {
    PhysicsScene world([](Scene& s) {
        MakeWall(s, "Wall", {{0, 0}, {1, 0}});
        // The gate spans x = 0.5 to 1.5 and so covers parts of both cells, yet each side must get
        // a single enter for the whole map. Nothing moves: the overlap exists from the start.
        auto& gate = MakeBox(s, "Gate", {1, 0.5f}, {1, 1}, BodyType::Kinematic);
        gate.GetComponent<BoxCollider2D>()->isTrigger = true;
    });
    world.Steps(1);
    EXPECT_EQ(ProbeOf(world.Get("Gate")).Phases(), std::vector<std::string>{"TriggerEnter"});
    EXPECT_EQ(ProbeOf(world.Get("Wall")).Phases(), std::vector<std::string>{"TriggerEnter"});
}
