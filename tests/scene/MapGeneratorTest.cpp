/*
 * Builds a battlefield from a hand-drawn 26 x 26 layout and compares the resulting tile layers and
 * path nodes with the drawing. The fixture writes a level file with one good and one short record,
 * then starts an engine whose scene holds a MapGenerator wired to its tilemaps and tiles. Every
 * test calls MapGeneration itself before looking at the field. From there the tests cover
 * neighbour order, the Eagle's ring, refused records and rebuilding from a changed file.
 */
#include <gtest/gtest.h>

#include <array>

#include "engine/core/Scene.h"
#include "engine/render/Tilemap.h"
#include "game/battlefield/MapGenerator.h"
#include "support/DataFixture.h"
#include "support/RosterFixture.h"
#include "support/TestEngine.h"

using namespace vexmoor;
using namespace vexmoor::test;
using engine::Vector2Int;

namespace {

// A hand-drawn field, top row (y = 11) first, each row from x = -14 to 11: 1 brick, 2 steel, 3 grass,
// 4 water; 7 is not a code and reads as empty ground. The Eagle's cells (x -2 and -1, y -14 and -13) are
// free.
constexpr std::array<const char*, 26> kField = {
    "20000000000000000000000002",  // y = 11
    "01100000000000000000000110", "01100022000000220000000110", "00000022000000220000000000",
    "00000000000000000000000000", "00033300000000000000333000", "00033300044444400000333000",
    "00000000044444400000000000", "00000000000000000000000000", "11110000000700000000001111",
    "00000000000000000000000000",
    "00000000000000000000000000",  // y = 0
    "00000002200000022000000000", "00000002200000022000000000", "00000000000000000000000000",
    "01100000000000000000000110", "01100000000000000000000110", "00000000000000000000000000",
    "00000000000000000000000000", "00000000000000000000000000", "00000000000000000000000000",
    "00000000000000000000000000", "00000000000000000000000000",
    "00000000000111100000000000",  // y = -12: a wall over the Eagle's ring
    "00000000000100000000000000",  // y = -13: the ring's right cell open
    "00000000000100000000000000",  // y = -14
};

// Rows count down from y = 11 and columns up from x = -14: cell (-3, -14) is row 25, column 11, a
// brick. There is no range check, so both coordinates must lie in -14 to 11.
int CodeAt(Vector2Int cell) { return kField[static_cast<std::size_t>(11 - cell.y)][cell.x + 14] - '0'; }

std::string FieldCsv() {
    std::map<int, int> codes;
    // Entries run row by row from the top left: 0 is (-14, 11), 26 is (-14, 10) and 675 is (11,
    // -14).
    for (int e = 0; e < 676; ++e)
        codes[e] = CodeAt({-14 + e % 26, 11 - e / 26});
    return Layout(codes);
}

// Pointers into the scene that Build fills; they are good only while the fixture's engine keeps
// that scene.
struct Battlefield {
    MapGenerator* generator = nullptr;
    engine::Tilemap *boundary, *ground, *brick, *steel, *water, *grass, *reference;
};

class MapGeneratorTest : public ::testing::Test {
protected:
    void SetUp() override {
        RecordFields fields;
        fields.layout = FieldCsv();
        RecordFields bad;
        bad.id = "\"2\"";
        // One entry short of 26 x 26 = 676, which is what makes MapGeneration refuse this record.
        bad.layout = Layout({}, 675);
        // The good record comes first and is asked for as "1"; the short one sits at index 1, the
        // index its error message must name.
        fixture_.WriteAsset("TankLevels.json", Roster({Record(fields), Record(bad)}));
        engine_ = std::make_unique<TestEngine>([this](engine::Scene& s) { Build(s); });
    }

    void Build(engine::Scene& s) {
        auto layer = [&](const char* name) {
            return &s.CreateGameObject(name).AddComponent<engine::Tilemap>();
        };
        f_.boundary = layer("Boundary");
        f_.ground = layer("Ground");
        f_.brick = layer("Brick");
        f_.steel = layer("Steel");
        f_.water = layer("Water");
        f_.grass = layer("Grass");
        f_.reference = layer("Reference");
        auto& g = s.CreateGameObject("MapGenerator").AddComponent<MapGenerator>();
        g.BoundaryTilemap = f_.boundary;
        g.GroundTilemap = f_.ground;
        g.BrickTilemap = f_.brick;
        g.SteelTilemap = f_.steel;
        g.WaterTilemap = f_.water;
        g.GrassTilemap = f_.grass;
        g.ReferencedTileMap = f_.reference;
        // The first pair is spelled out so the compiler can deduce the list's element type; the
        // bare braces after it convert to that type.
        for (auto [tile, name] : {std::pair{&g.BoundaryTile, "Boundary"},
                                  {&g.GroundTile, "Ground"},
                                  {&g.BrickTile, "Brick"},
                                  {&g.SteelTile, "Steel"},
                                  {&g.WaterTile, "Water"},
                                  {&g.GrassTile, "Grass"}})
            *tile = std::make_shared<engine::Tile>(engine::Tile{name, nullptr, engine::Color::white()});
        // Copies the roster into the fixture so a test can check it after MapGeneration has
        // returned.
        g.onRosterReady = [this](const StageRoster& r) { roster_ = r; };
        f_.generator = &g;
    }

    MapGenerator& generator() { return *f_.generator; }

    // Declared before engine_, so it is destroyed after it and outlives the running engine.
    DataFixture fixture_;
    std::unique_ptr<TestEngine> engine_;
    Battlefield f_;
    StageRoster roster_;
};

}  // namespace

TEST_F(MapGeneratorTest, TheLayoutBecomesTileLayersAndNodesCellByCell) {
    // Leftovers of an earlier stage go; the border stays.
    f_.boundary->SetTile({-15, 0}, generator().BoundaryTile);
    // This cell and the brick below are both empty in the drawing, so either tile would fail the
    // loop if the build left it behind.
    f_.ground->SetTile({3, 3}, generator().GroundTile);
    f_.brick->SetTile({0, 0}, generator().BrickTile);
    ASSERT_TRUE(generator().MapGeneration("1"));
    EXPECT_EQ(MapGenerator::instance, &generator());

    // Stops the test here on a wrong count, before anything relies on the nodes.
    ASSERT_EQ(generator().unsortedNodes.size(), 676u);
    for (int y = -14; y <= 11; ++y) {
        for (int x = -14; x <= 11; ++x) {
            const Vector2Int cell{x, y};
            const int code = CodeAt(cell);
            SCOPED_TRACE(testing::Message() << "cell (" << x << ", " << y << ") code " << code);
            EXPECT_EQ(f_.brick->HasTile(cell), code == 1);
            EXPECT_EQ(f_.steel->HasTile(cell), code == 2);
            EXPECT_EQ(f_.grass->HasTile(cell), code == 3);
            EXPECT_EQ(f_.water->HasTile(cell), code == 4);
            // Even empty cells get no ground tile, so this also shows that the leftover at (3, 3)
            // is gone.
            EXPECT_FALSE(f_.ground->HasTile(cell));
            const WorldTile* node = generator().GetNodeByTilemapValues(cell);
            ASSERT_NE(node, nullptr);
            // Grass can be walked through, and so can the unknown code 7, which counts as empty
            // ground.
            EXPECT_EQ(node->walkable, code != 1 && code != 2 && code != 4);
            EXPECT_EQ(node->isBrick, code == 1);
            // The grid is turned against the tilemap: gridX counts rows up from the bottom and
            // gridY counts columns from the right. Cell (0, 0) is node [14, 11] and cell (11, -14)
            // is node [0, 0].
            EXPECT_EQ(node->gridX, y + 14);
            EXPECT_EQ(node->gridY, 11 - x);
            EXPECT_EQ(generator().GridNodes[node->gridX][node->gridY].get(), node);
        }
    }
    EXPECT_TRUE(f_.boundary->HasTile({-15, 0}));  // the border is never touched
    // x = 12 is one past the right edge, so there is no node to return.
    EXPECT_EQ(generator().GetNodeByTilemapValues(Vector2Int{12, 0}), nullptr);
    // The first cell lies far outside the field. The lookup must pass over it and still return a
    // node from the others.
    const std::array<Vector2Int, 3> cells{{{40, 40}, {-14, 11}, {11, -14}}};
    EXPECT_EQ(generator().GetNodeByTilemapValues(cells), generator().unsortedNodes.front().get());

    EXPECT_EQ(roster_.SmallTanks, 2);
    EXPECT_EQ(roster_.FastTanks, 1);
    EXPECT_EQ(roster_.BigTanks, 0);
    EXPECT_EQ(roster_.ArmoredTanks, 1);
    // BigTank is listed although its count is 0: the order keeps types that have no tanks.
    EXPECT_EQ(roster_.OrderOfTankGroup, (std::vector<TankType>{TankType::SmallTank, TankType::ArmoredTank,
                                                               TankType::FastTank, TankType::BigTank}));
}

TEST_F(MapGeneratorTest, NeighboursListUpDownLeftRightWithTheEdgeOrders) {
    ASSERT_TRUE(generator().MapGeneration("1"));
    // Turns a node's neighbours into cells in their stored order, so the comparisons below check
    // the sequence as well as the set.
    auto cellsOf = [&](Vector2Int cell) {
        std::vector<Vector2Int> out;
        for (const WorldTile* n : generator().GetNodeByTilemapValues(cell)->myNeighbours)
            out.push_back({n->TileX, n->TileY});
        return out;
    };
    struct Case {
        Vector2Int cell;
        std::vector<Vector2Int> neighbours;
    };
    for (const Case& c : {
             Case{{0, 0}, {{0, 1}, {0, -1}, {-1, 0}, {1, 0}}},  // inner: above, below, left, right
             Case{{11, -14}, {{11, -13}, {10, -14}}},           // bottom-right corner, node [0, 0]
             Case{{-14, 11}, {{-14, 10}, {-13, 11}}},           // top-left corner, node [25, 25]
             Case{{0, -14}, {{0, -13}, {1, -14}, {-1, -14}}},   // bottom row: above, then left and right
             Case{{0, 11}, {{0, 10}, {-1, 11}, {1, 11}}},       // top row: below, then left and right
             Case{{-14, 0}, {{-13, 0}, {-14, 1}, {-14, -1}}},   // left column: right, then above and below
             Case{{11, 0}, {{11, 1}, {11, -1}, {10, 0}}},       // right column: above, below, left
         })
        EXPECT_EQ(cellsOf(c.cell), c.neighbours) << c.cell.x << ", " << c.cell.y;
    // Valid indexes are 0 to 25, so 26 is one too far and -1 one too low; both give an empty list.
    EXPECT_TRUE(generator().getNeighbours(26, 0, 26, 26).empty());
    EXPECT_TRUE(generator().getNeighbours(-1, 3, 26, 26).empty());
}

TEST_F(MapGeneratorTest, FortifyingTheEagleChangesTilesButNotNodes) {
    ASSERT_TRUE(generator().MapGeneration("1"));
    std::vector<bool> shovel;
    // Collects each signal, so the last check can tell that steel sent true and bricks sent false,
    // once each.
    generator().onShovelPowerChanged = [&](bool on) { shovel.push_back(on); };
    auto walkable = [&](Vector2Int cell) { return generator().GetNodeByTilemapValues(cell)->walkable; };
    const Vector2Int openRing{0, -13};  // empty in the layout
    const Vector2Int brickRing{-3, -12};
    ASSERT_TRUE(walkable(openRing));

    generator().SetSteelAroundEagle();
    for (int x = -3; x <= 0; ++x) {
        for (int y = -14; y <= -12; ++y) {
            // The 4 x 3 block holds 12 cells, 4 of them the Eagle's own. (-2, -13) is the base,
            // while (-2, -12) just above it belongs to the ring of 8.
            const bool base = (x == -2 || x == -1) && y <= -13;
            EXPECT_EQ(f_.steel->HasTile({x, y}), !base) << x << ", " << y;
        }
    }
    EXPECT_TRUE(f_.brick->HasTile(brickRing));  // steel over brick; the brick stays
    // Now under steel, yet its node stays walkable: fortifying does not touch the nodes.
    EXPECT_TRUE(walkable(openRing));

    f_.brick->ClearTile(brickRing);  // a shot took it away; the shell code frees the node
    generator().GetNodeByTilemapValues(brickRing)->walkable = true;
    // Must take the steel off and fill the whole ring with brick, including the cell that was open
    // in the layout and the one shot away above.
    generator().SetBricksAroundEagle();
    for (int x = -3; x <= 0; ++x) {
        for (int y = -14; y <= -12; ++y) {
            const bool base = (x == -2 || x == -1) && y <= -13;
            EXPECT_FALSE(f_.steel->HasTile({x, y})) << x << ", " << y;
            EXPECT_EQ(f_.brick->HasTile({x, y}), !base) << x << ", " << y;
        }
    }
    EXPECT_TRUE(walkable(openRing));
    // The brick is back on this cell, but its node keeps the value set before the call.
    EXPECT_TRUE(walkable(brickRing));
    EXPECT_EQ(shovel, (std::vector<bool>{true, false}));
}

TEST_F(MapGeneratorTest, ABadOrMissingRecordIsRefusedAndTheFieldKept) {
    ASSERT_TRUE(generator().MapGeneration("1"));
    // Copies the shared pointers. Comparing them later proves the very same nodes are still in
    // place, not a rebuilt grid with equal values.
    const auto nodesBefore = generator().unsortedNodes;
    {
        // Each capture has its own block, so the second check cannot be met by the first call's
        // error.
        LogCapture log;
        EXPECT_FALSE(generator().MapGeneration("2"));
        EXPECT_TRUE(log.HasError({"TankLevels.json", "TankLevels[1].LevelData", "675"})) << log.AllErrors();
    }
    {
        LogCapture log;
        // Ids must match as text: "01" does not find record "1", though the numbers are equal.
        EXPECT_FALSE(generator().MapGeneration("01"));
        EXPECT_TRUE(log.HasError({"[MapGenerator]", "\"01\""})) << log.AllErrors();
    }
    EXPECT_EQ(generator().unsortedNodes, nodesBefore);
    // The top-left corner is steel in stage 1, so its tiles also outlived both refusals.
    EXPECT_TRUE(f_.steel->HasTile({-14, 11}));
}

TEST_F(MapGeneratorTest, EachBuildStartsFromANewGridAndTheCurrentFile) {
    ASSERT_TRUE(generator().MapGeneration("1"));
    // A weak pointer does not keep the node alive, so it expires only if the new build lets go of
    // the whole old grid.
    std::weak_ptr<WorldTile> oldCorner = generator().unsortedNodes.front();
    // The level editor saves a copy; the next build reads it.
    RecordFields empty;
    empty.layout = Layout({{0, -1}, {1, 9}});  // codes that are not tiles read as empty ground
    // Written while the engine is running: the next build has to read the file again, not reuse
    // the levels it loaded before.
    fixture_.WriteData("TankLevels.json", Roster({Record(empty)}));
    ASSERT_TRUE(generator().MapGeneration("1"));
    EXPECT_TRUE(oldCorner.expired());
    EXPECT_EQ(generator().unsortedNodes.size(), 676u);
    for (const auto& node : generator().unsortedNodes)
        EXPECT_TRUE(node->walkable);
    // With no tile codes in the layout, these four layers must end up empty, so nothing of the
    // first build remains.
    for (auto* layer : {f_.brick, f_.steel, f_.water, f_.grass})
        EXPECT_TRUE(layer->cells().empty());
}
