/*
 * Edits a tilemap while its collider is in use and checks what overlap queries, bounds and contact
 * events make of it. Each test builds its scene in a lambda and then finds the objects again by
 * name. Edits show in queries at once, with no step between, while contacts begin and end as the
 * world is stepped. Cells are changed from the test itself and from inside a collision callback.
 */
#include <gtest/gtest.h>

#include "PhysicsProbe.h"
#include "engine/physics/Physics2D.h"

using namespace engine;
using vexmoor::test::BrickTile;
using vexmoor::test::MakeBox;
using vexmoor::test::MakeWall;
using vexmoor::test::PhysicsScene;
using vexmoor::test::ProbeOf;

namespace {

// Breaks the cell behind every contact point, as shells do with bricks.
class BrickBreaker : public Component {
public:
    void OnCollisionEnter2D(const Collision2D& hit) override {
        auto* map = hit.gameObject().GetComponent<Tilemap>();
        if (!map) return;
        // A contact point lies on the face between two cells, so it is moved a little against the
        // normal, into the map. A shell flying right meets the face at x = 5 with normal (-1, 0):
        // 5 + 0.01 falls in column 5, not in the empty column 4.
        for (const auto& c : hit.contacts)
            map->ClearTile(map->WorldToCell(c.point - c.normal * 0.01f));
    }
};

}  // namespace

TEST(PhysicsTilemap, EditsReachQueriesAndBoundsAtOnce) {
    PhysicsScene world([](Scene& s) { MakeWall(s, "Wall", {{0, 0}, {1, 0}}); });
    auto& wall = world.Get("Wall");
    auto& map = *wall.GetComponent<Tilemap>();
    auto* collider = wall.GetComponent<TilemapCollider2D>();
    EXPECT_EQ(collider->bounds(), (Rect{0, 0, 2, 1}));
    EXPECT_EQ(Physics2D::OverlapPoint({1.5f, 0.5f}), collider);

    map.ClearTile({1, 0});
    EXPECT_EQ(Physics2D::OverlapPoint({1.5f, 0.5f}), nullptr) << "a cleared cell is gone";
    EXPECT_EQ(Physics2D::OverlapPoint({0.5f, 0.5f}), collider) << "its neighbour stays";
    EXPECT_EQ(collider->bounds(), (Rect{0, 0, 1, 1}));

    map.SetTile({3, 2}, BrickTile());
    EXPECT_EQ(Physics2D::OverlapPoint({3.5f, 2.5f}), collider) << "a set cell collides";
    // The bounds enclose cells (0, 0) and (3, 2), gaps included, so the far corner is (4, 3).
    EXPECT_EQ(collider->bounds(), (Rect{0, 0, 4, 3}));

    map.ClearAllTiles();
    EXPECT_EQ(Physics2D::OverlapBox({2, 1}, {10, 10}, 0), nullptr);
    EXPECT_EQ(world.engine().engine().physics().fixtureCount(), 0);
}

TEST(PhysicsTilemap, CellsBrokenInACallbackStopCollidingByTheNextStep) {
    PhysicsScene world([](Scene& s) {
        MakeWall(s, "Wall", {{5, 0}, {5, 1}, {5, 2}, {6, 0}, {6, 1}});
        // Centred on y = 1, the seam of rows 0 and 1, the shell touches both cells at once and
        // leaves (5, 2) standing.
        auto& shell = MakeBox(s, "Shell", {3, 1}, {0.5f, 0.5f}, BodyType::Dynamic);
        shell.GetComponent<Rigidbody2D>()->SetVelocity({25, 0});
        shell.AddComponent<BrickBreaker>();
    });
    auto& map = *world.Get("Wall").GetComponent<Tilemap>();
    world.Steps(6);
    EXPECT_FALSE(map.HasTile({5, 0}));
    EXPECT_FALSE(map.HasTile({5, 1}));
    EXPECT_TRUE(map.HasTile({5, 2}));

    // The shell was stopped by the wall; sent on, it meets nothing until the next column.
    auto& probe = ProbeOf(world.Get("Shell"));
    // Losing its cells ends the contact, though the shell did not back away.
    EXPECT_EQ(probe.events.back().phase, "CollisionExit");
    world.Get("Shell").GetComponent<Rigidbody2D>()->SetVelocity({25, 0});
    world.Steps(3);
    EXPECT_EQ(probe.Count("CollisionEnter"), 2);
    EXPECT_FALSE(map.HasTile({6, 0}));
    EXPECT_FALSE(map.HasTile({6, 1}));
}

TEST(PhysicsTilemap, ACellSetUnderAStandingBoxBeginsAndEndsAContact) {
    PhysicsScene world([](Scene& s) {
        MakeWall(s, "Wall", {});
        MakeBox(s, "Tank", {1, 1}, {2, 2}, BodyType::Kinematic);
    });
    auto& probe = ProbeOf(world.Get("Tank"));
    world.Steps(2);
    EXPECT_TRUE(probe.events.empty());
    world.Get("Wall").GetComponent<Tilemap>()->SetTile({1, 1}, BrickTile());
    world.Steps(1);
    EXPECT_EQ(probe.Phases(), std::vector<std::string>{"CollisionEnter"});
    world.Get("Wall").GetComponent<Tilemap>()->ClearTile({1, 1});
    world.Steps(1);
    EXPECT_EQ(probe.events.back().phase, "CollisionExit");
}

TEST(PhysicsTilemap, TransformAndCellSizeShapeTheCells) {
    PhysicsScene world([](Scene& s) {
        auto& wall = MakeWall(s, "Wall", {{0, 0}});
        wall.transform().SetPosition({10, 0});
        wall.transform().SetLocalScale({2, 2, 1});
        // Half a unit per cell times a scale of 2 makes one world unit, so cell (0, 0) covers x
        // from 10 to 11.
        wall.GetComponent<Tilemap>()->cellSize = {0.5f, 0.5f};
    });
    auto* collider = world.Get("Wall").GetComponent<Collider2D>();
    EXPECT_EQ(collider->bounds(), (Rect{10, 0, 1, 1}));
    EXPECT_EQ(Physics2D::OverlapPoint({10.9f, 0.9f}), collider);
    EXPECT_EQ(Physics2D::OverlapPoint({11.1f, 0.5f}), nullptr);
}
