/*
 * Checks raycasts and overlap queries against a small fixed row of colliders. Range builds the
 * scene, each test queries it through the static Physics2D functions, and NameOf turns the result
 * into a name to compare. No test here calls Steps, so the queries must see created, moved and
 * disabled colliders without waiting for a physics step. The trigger switch is static state shared
 * by the queries, so a test that changes it affects those that follow.
 */
#include <gtest/gtest.h>

#include <optional>

#include "PhysicsProbe.h"
#include "engine/physics/Physics2D.h"

using namespace engine;
using vexmoor::test::MakeBox;
using vexmoor::test::MakeWall;
using vexmoor::test::PhysicsScene;

namespace {

constexpr int kFar = 8;

// Along the x axis from the origin: a small trigger at 1.5, box A at 3, box B (layer 8) at 6; a wall
// cell above the origin at y = 5..6.
PhysicsScene Range() {
    // The faces that the expected distances rest on: the trigger spans x = 1.25 to 1.75, A 2.5 to
    // 3.5 and B 5.5 to 6.5. That leaves a gap two units wide between A and B, centred on 4.5.
    return PhysicsScene([](Scene& s) {
        MakeBox(s, "Trigger", {1.5f, 0}, {0.5f, 0.5f}).GetComponent<BoxCollider2D>()->isTrigger = true;
        MakeBox(s, "A", {3, 0}, {1, 1});
        MakeBox(s, "B", {6, 0}, {1, 1}).SetLayer(kFar);
        MakeWall(s, "Wall", {{0, 5}});
    });
}

// Lets a miss be compared like a hit, so no collider in these scenes may itself be called "none".
std::string NameOf(const Collider2D* c) { return c ? c->name() : "none"; }

// For a ray that should miss, expected is "none" and expectedDistance is never read.
struct RayCase {
    const char* name;
    Vector2 origin, direction;
    float distance;
    int mask;
    bool hitTriggers;
    const char* expected;
    float expectedDistance;
};

class PhysicsRaycast : public ::testing::TestWithParam<RayCase> {};

}  // namespace

TEST_P(PhysicsRaycast, HitsTheNearestMatchingCollider) {
    const auto& c = GetParam();
    auto world = Range();
    // Each case sets the switch itself, so its result does not depend on which case ran before.
    Physics2D::queriesHitTriggers = c.hitTriggers;
    auto hit = Physics2D::Raycast(c.origin, c.direction, c.distance, c.mask);
    EXPECT_EQ(NameOf(hit ? hit->collider : nullptr), c.expected) << c.name;
    // A miss has been judged by the name check above, and the hit must not be dereferenced.
    if (!hit) return;
    EXPECT_NEAR(hit->distance, c.expectedDistance, 1e-3) << c.name;
    // Distance is in world units whatever the length of the direction: {7, 0} becomes {1, 0}, and
    // 2.5 along it is (2.5, 0), the face of A.
    Vector2 along = c.origin + c.direction.normalized() * c.expectedDistance;
    EXPECT_NEAR(hit->point.x, along.x, 1e-3) << c.name;
    EXPECT_NEAR(hit->point.y, along.y, 1e-3) << c.name;
    EXPECT_NEAR(Vector2::Dot(hit->normal, c.direction.normalized()), -1, 1e-3) << "faces the ray: " << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PhysicsRaycast,
    ::testing::Values(
        RayCase{"a trigger counts by default",
                {0, 0},
                {1, 0},
                Physics2D::kInfinity,
                Physics2D::AllLayers,
                true,
                "Trigger",
                1.25f},
        RayCase{"triggers can be skipped",
                {0, 0},
                {1, 0},
                Physics2D::kInfinity,
                Physics2D::AllLayers,
                false,
                "A",
                2.5f},
        RayCase{"the direction need not be unit length",
                {0, 0},
                {7, 0},
                Physics2D::kInfinity,
                Physics2D::AllLayers,
                false,
                "A",
                2.5f},
        RayCase{"the mask picks layers", {0, 0}, {1, 0}, Physics2D::kInfinity, 1 << kFar, true, "B", 5.5f},
        RayCase{"too short to reach", {0, 0}, {1, 0}, 2.4f, Physics2D::AllLayers, false, "none", 0},
        RayCase{"a tile map cell", {0.5f, 0}, {0, 1}, 10, Physics2D::AllLayers, true, "Wall", 5},
        RayCase{
            "nothing behind", {0, 0}, {-1, 0}, Physics2D::kInfinity, Physics2D::AllLayers, true, "none", 0},
        RayCase{"no direction", {0, 0}, {0, 0}, 10, Physics2D::AllLayers, true, "none", 0}),
    [](const auto& info) {
        std::string name = info.param.name;
        // Test names allow no spaces, so "too short to reach" becomes "too_short_to_reach". Case
        // names must still differ after this. The cast is needed because isalnum is undefined for
        // negative char values.
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

TEST(PhysicsQueries, RaycastAllListsEachColliderOnceNearestFirst) {
    auto world = Range();
    std::vector<std::string> names;
    for (const auto& hit : Physics2D::RaycastAll({0, 0}, {1, 0}))
        names.push_back(NameOf(hit.collider));
    EXPECT_EQ(names, (std::vector<std::string>{"Trigger", "A", "B"}));

    // Along a row of cells the ray crosses many fixtures of one collider: one hit, the first cell.
    MakeWall(world.scene(), "Row", {{0, -3}, {1, -3}, {2, -3}});
    // The ray runs at y = -2.5 through the middle of the row and meets the first cell at x = 0,
    // two units from its start.
    auto hits = Physics2D::RaycastAll({-2, -2.5f}, {1, 0});
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_NEAR(hits[0].distance, 2, 1e-3);
}

TEST(PhysicsQueries, OverlapsFindWhatLiesThere) {
    auto world = Range();
    EXPECT_EQ(NameOf(Physics2D::OverlapPoint({3.4f, 0.4f})), "A");
    EXPECT_EQ(NameOf(Physics2D::OverlapPoint({0.5f, 5.5f})), "Wall");
    EXPECT_EQ(NameOf(Physics2D::OverlapPoint({4.5f, 0})), "none");
    // The mask 1 has just the bit of layer 0 set.
    EXPECT_EQ(NameOf(Physics2D::OverlapPoint({6, 0}, 1)), "none") << "B is not on layer 0";

    auto names = [](const std::vector<Collider2D*>& cs) {
        std::vector<std::string> out;
        for (auto* c : cs)
            out.push_back(c->name());
        return out;
    };
    // The box spans x = 2.5 to 6.5 and so covers both A and B.
    EXPECT_EQ(names(Physics2D::OverlapBoxAll({4.5f, 0}, {4, 0.5f}, 0)), (std::vector<std::string>{"A", "B"}));
    // The angle is in degrees. At 90 the box is 0.5 wide and spans x = 4.25 to 4.75, well inside
    // the gap.
    EXPECT_TRUE(Physics2D::OverlapBoxAll({4.5f, 0}, {4, 0.5f}, 90).empty())
        << "turned upright it fits the gap";
    EXPECT_EQ(NameOf(Physics2D::OverlapBox({4.5f, 0}, {4, 0.5f}, 0)), "A") << "the first created wins";
    // The centre is 1.0 from the faces of both A and B, so a radius of 1.1 reaches them and 0.9
    // does not.
    EXPECT_EQ(NameOf(Physics2D::OverlapCircle({4.5f, 0}, 1.1f)), "A");
    EXPECT_EQ(NameOf(Physics2D::OverlapCircle({4.5f, 0}, 0.9f)), "none");
    EXPECT_EQ(names(Physics2D::OverlapCircleAll({4.5f, 0}, 1.1f)), (std::vector<std::string>{"A", "B"}));

    Physics2D::queriesHitTriggers = false;
    EXPECT_EQ(NameOf(Physics2D::OverlapPoint({1.5f, 0})), "none");
    // Switching triggers back on also leaves the shared state as later tests expect it.
    Physics2D::queriesHitTriggers = true;
    EXPECT_EQ(NameOf(Physics2D::OverlapPoint({1.5f, 0})), "Trigger");
}

TEST(PhysicsQueries, SeeScriptMovesBeforeTheNextStep) {
    auto world = Range();
    // Writes just the transform. The query must find A at the new place and no longer at the old
    // one, which a stale physics body would fail.
    world.Get("A").transform().SetPosition({20, 20});
    EXPECT_EQ(NameOf(Physics2D::OverlapPoint({20, 20})), "A");
    EXPECT_EQ(NameOf(Physics2D::OverlapPoint({3, 0})), "none");
    // Same point as the hit above, so the miss can come only from disabling the collider.
    world.Get("A").GetComponent<BoxCollider2D>()->SetEnabled(false);
    EXPECT_EQ(NameOf(Physics2D::OverlapPoint({20, 20})), "none");
}
