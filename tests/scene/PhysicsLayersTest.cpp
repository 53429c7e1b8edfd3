/*
 * Checks how layers filter contacts and how layer names turn into numbers and bit masks. The
 * matrix tests leave two objects overlapping and change just the layer settings between steps, so
 * each event stems from a setting and not from movement. The ignore matrix lives and dies with an
 * engine, while layer names outlast scenes until Engine::ResetProcessState clears them, so a test
 * that sets names has to call it at its end.
 */
#include <gtest/gtest.h>

#include "PhysicsProbe.h"
#include "engine/core/Engine.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics2D.h"
#include "support/DataFixture.h"

using namespace engine;
using vexmoor::test::MakeBox;
using vexmoor::test::MakeWall;
using vexmoor::test::PhysicsScene;
using vexmoor::test::ProbeOf;

namespace {
constexpr int kShells = 8, kWater = 9, kGhosts = 10;
}

// Both ways contacts are found: Box2D's (a dynamic body) and our own (kinematic against static).
class PhysicsLayerMatrix : public ::testing::TestWithParam<BodyType> {};

TEST_P(PhysicsLayerMatrix, IgnoredPairsNeverTouchAndChangesApplyByTheNextStep) {
    PhysicsScene world([](Scene& s) {
        MakeWall(s, "Water", {{0, 0}, {1, 0}}).SetLayer(kWater);
        // The shell spans x = 0.75 to 1.25 and overlaps both water cells from the first step.
        // GetParam is static, so the lambda can call it without a capture.
        MakeBox(s, "Shell", {1, 0.5f}, {0.5f, 0.5f}, GetParam()).SetLayer(kShells);  // inside the water
    });
    // Set in one order and read back in the other, which is what shows the symmetry.
    Physics2D::IgnoreLayerCollision(kShells, kWater);
    EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(kWater, kShells)) << "the matrix is symmetric";
    auto& probe = ProbeOf(world.Get("Shell"));
    world.Steps(3);
    EXPECT_TRUE(probe.events.empty());
    EXPECT_TRUE(ProbeOf(world.Get("Water")).events.empty());

    // The shell has not moved, so the pair must be picked up from a standing overlap.
    Physics2D::IgnoreLayerCollision(kShells, kWater, false);
    world.Steps(1);
    EXPECT_EQ(probe.Phases(), std::vector<std::string>{"CollisionEnter"});

    // Moving the object to a layer that ignores the other ends the contact.
    Physics2D::IgnoreLayerCollision(kGhosts, kWater);
    // Shells and water collide again by now, so the exit can come only from the shell's new layer.
    world.Get("Shell").SetLayer(kGhosts);
    world.Steps(1);
    EXPECT_EQ(probe.events.back().phase, "CollisionExit");
}

INSTANTIATE_TEST_SUITE_P(Bodies, PhysicsLayerMatrix,
                         ::testing::Values(BodyType::Kinematic, BodyType::Dynamic), [](const auto& info) {
                             return std::string(info.param == BodyType::Kinematic ? "Kinematic" : "Dynamic");
                         });

TEST(PhysicsLayers, MatrixBelongsToTheRunningEngineAndRejectsBadLayers) {
    {
        // The inner scope destroys this engine before the next one is built, so the two never
        // exist together.
        PhysicsScene world;
        Physics2D::IgnoreLayerCollision(3, 4);
        const vexmoor::test::LogCapture log;
        // Valid layers run from 0 to 31, which makes 32 the first bad one. A bad layer reads back
        // as not ignored, on either side of the range.
        Physics2D::IgnoreLayerCollision(3, 32);  // logged, ignored
        EXPECT_TRUE(log.HasError({"IgnoreLayerCollision", "3 and 32"})) << log.AllErrors();
        EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(3, 4));
        EXPECT_FALSE(Physics2D::GetIgnoreLayerCollision(3, 32));
        EXPECT_FALSE(Physics2D::GetIgnoreLayerCollision(-1, 3));
    }
    // A new engine starts with a fresh matrix, so the pair ignored above collides again.
    PhysicsScene next;
    EXPECT_FALSE(Physics2D::GetIgnoreLayerCollision(3, 4));
}

TEST(PhysicsLayers, NamesMapToLayersAndMasks) {
    LayerMask::SetLayerName(12, "Shell");
    LayerMask::SetLayerName(15, "Tank");
    {
        const vexmoor::test::LogCapture log;
        LayerMask::SetLayerName(40, "Nowhere");  // logged, ignored
        EXPECT_TRUE(log.HasError({"Layer 40 ('Nowhere') is out of range"})) << log.AllErrors();
    }
    // These checks are non-fatal, so a failure still lets the test reach the reset below and
    // leaves no names behind for later tests.
    EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
    EXPECT_EQ(LayerMask::NameToLayer("Shell"), 12);
    EXPECT_EQ(LayerMask::NameToLayer("Nowhere"), -1);
    EXPECT_EQ(LayerMask::NameToLayer(""), -1) << "unnamed layers are not found by the empty name";
    EXPECT_EQ(LayerMask::LayerToName(15), "Tank");
    // Layer 31 is valid but unnamed and 32 is out of range; both give an empty name.
    EXPECT_EQ(LayerMask::LayerToName(31), "");
    EXPECT_EQ(LayerMask::LayerToName(32), "");
    // A mask has one bit per layer: 4096 for layer 12 and 32768 for layer 15, together 36864. An
    // unknown name adds no bit.
    EXPECT_EQ(LayerMask::GetMask("Shell", "Tank"), (1 << 12) | (1 << 15));
    EXPECT_EQ(LayerMask::GetMask("Shell", "Unknown"), 1 << 12);

    // The game names these layers otherwise ("Water", "PlayerMissile"): the next run must not find ours.
    Engine::ResetProcessState();
    EXPECT_EQ(LayerMask::NameToLayer("Shell"), -1);
    EXPECT_EQ(LayerMask::LayerToName(15), "");
    EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
}
