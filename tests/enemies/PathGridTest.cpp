#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "game/battlefield/MapGenerator.h"
#include "game/combat/Movement.h"
#include "game/enemies/PathGrid.h"
#include "support/BattleFixture.h"

namespace vexmoor {
namespace {

using engine::Vector2Int;
using D = TargetDirection;
using test::CellCodes;

// A horizontal wall of one code along row y, from x0 to x1 inclusive, except the cells in `gaps`.
void Wall(CellCodes& cells, int y, int x0, int x1, int code, std::vector<int> gaps = {}) {
    for (int x = x0; x <= x1; ++x)
        if (std::find(gaps.begin(), gaps.end(), x) == gaps.end()) cells[{x, y}] = code;
}

// The tank at vertex (0, 0) covers (-1..0, -1..0); its first node in list order is the lower right,
// (0, -1), so every search below starts there.
const std::array<Vector2Int, 4> kTank = Movement::Footprint({0, 0, 0});

// One corridor along row -1 between steel above (row 0) and a wall below (row -2).
CellCodes Corridor(int lowerWallCode, std::vector<int> gaps) {
    CellCodes cells;
    Wall(cells, 0, MapGenerator::kFieldMin, MapGenerator::kFieldMax, MapGenerator::kSteel);
    Wall(cells, -2, MapGenerator::kFieldMin, MapGenerator::kFieldMax, lowerWallCode, std::move(gaps));
    return cells;
}

struct SearchCase {
    const char* name;
    CellCodes cells;
    Vector2Int target;
    D open, throughBrick;        // the direction of each search mode
    std::size_t openPathLength;  // nodes left on the path after its first step (open search)
};

TEST(PathGrid, SearchesHandMadeFieldsAsTheHuntersRuleSays) {
    const SearchCase cases[] = {
        {"open row: three cells to the left", {}, {-3, -1}, D::Left, D::Left, 2},
        // Above (0, 0) and left (-1, -1) tie on f 62 and h 38; the earlier in the list, above, wins.
        {"diagonal tie goes to the earlier open entry", {}, {-2, 1}, D::Up, D::Up, 3},
        // Six left, four down through the gap, six back right: 16 nodes, the first one being stepped on.
        {"corridor whose only way down is six cells left",
         Corridor(MapGenerator::kSteel, {-6}),
         {0, -5},
         D::Left,
         D::Left,
         15},
        {"sealed by steel: no path either way",
         Corridor(MapGenerator::kSteel, {}),
         {0, -5},
         D::Null,
         D::Null,
         0},
        {"sealed by brick: only the brick search goes straight down",
         Corridor(MapGenerator::kBrick, {}),
         {0, -5},
         D::Null,
         D::Down,
         0},
        {"target inside steel", {{{-3, -1}, MapGenerator::kSteel}}, {-3, -1}, D::Null, D::Null, 0},
        {"target inside water", {{{-3, -1}, MapGenerator::kWater}}, {-3, -1}, D::Null, D::Null, 0},
        {"target inside a brick", {{{-3, -1}, MapGenerator::kBrick}}, {-3, -1}, D::Null, D::Left, 0},
        // The target is the start node itself: an empty path, which gives no direction.
        {"standing on the target", {}, {0, -1}, D::Null, D::Null, 0},
        // Another cell of the footprint is not the start node: the search walks to it.
        {"target under the tank's other half", {}, {-1, 0}, D::Up, D::Up, 1},
        {"target off the field", {}, {12, 0}, D::Null, D::Null, 0},
    };
    for (const auto& c : cases) {
        test::BattleFixture f(c.cells, false);
        PathGrid open, brick;
        open.Build(f.map().unsortedNodes);
        brick.Build(f.map().unsortedNodes);
        std::vector<int> path;
        EXPECT_EQ(open.FindPath(kTank, c.target, false, path), c.open) << c.name;
        if (c.open != D::Null) {
            EXPECT_EQ(path.size(), c.openPathLength) << c.name;
            ASSERT_FALSE(path.empty()) << c.name;
            const auto& last = open.node(path.back());
            EXPECT_EQ((Vector2Int{last.TileX, last.TileY}), c.target) << c.name;
        }
        std::vector<int> brickPath;
        EXPECT_EQ(brick.FindPath(kTank, c.target, true, brickPath), c.throughBrick) << c.name;
    }
}

TEST(PathGrid, AShotBrickOpensTheWayAndANewStageRebuildsTheGrid) {
    test::BattleFixture f(Corridor(MapGenerator::kBrick, {}), false);
    PathGrid grid;
    grid.Build(f.map().unsortedNodes);
    std::vector<int> path;
    ASSERT_EQ(grid.FindPath(kTank, {-6, -5}, false, path), D::Null);
    // A shell takes the brick at (-6, -2): its node becomes open ground, which the grid reads at once.
    WorldTile* node = f.map().GetNodeByTilemapValues(Vector2Int{-6, -2});
    ASSERT_TRUE(node);
    node->walkable = true;
    node->isBrick = false;
    EXPECT_EQ(grid.FindPath(kTank, {-6, -5}, false, path), D::Left);

    EXPECT_TRUE(grid.IsBuiltFrom(f.map().unsortedNodes));
    ASSERT_TRUE(f.map().MapGeneration("1"));
    EXPECT_FALSE(grid.IsBuiltFrom(f.map().unsortedNodes)) << "the old nodes are kept alive, not reused";
}

TEST(PathGrid, DistanceWeighsTheLongerAxisAtFourteenAndTheDifferenceAtTen) {
    const struct {
        int dx, dy, expected;
    } cases[] = {{0, 0, 0}, {1, 0, 24}, {0, 1, 24}, {3, 1, 62}, {2, 2, 28}, {0, 25, 600}};
    for (const auto& c : cases) {
        PathGrid::Node a, b;
        b.gridX = static_cast<std::int16_t>(c.dx);
        b.gridY = static_cast<std::int16_t>(c.dy);
        EXPECT_EQ(PathGrid::GetDistance(a, b), c.expected) << c.dx << "," << c.dy;
        EXPECT_EQ(PathGrid::GetDistance(b, a), c.expected) << c.dx << "," << c.dy;
    }
}

}  // namespace
}  // namespace vexmoor
