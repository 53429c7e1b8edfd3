#pragma once
#include <array>

namespace vexmoor::content {

// The battlefield as the shipped layouts see it: 26 x 26 cells, x from -14 to 11, y from -14 to 11.
// Layout value e belongs to cell (-14 + e % 26, 11 - e / 26): the top row first, each row left to right.
inline constexpr int kFieldSize = 26;
inline constexpr int kLayoutCells = kFieldSize * kFieldSize;
inline constexpr int kMinCell = -14;
inline constexpr int kMaxCell = 11;

enum class TileCode : int { Empty = 0, Brick = 1, Steel = 2, Grass = 3, Water = 4 };
inline constexpr int kHighestTileCode = 4;

struct Cell {
    int x = 0;
    int y = 0;
    bool operator==(const Cell&) const = default;
};

inline constexpr int LayoutIndex(Cell c) { return (kMaxCell - c.y) * kFieldSize + (c.x - kMinCell); }
inline constexpr Cell CellOfIndex(int e) { return {kMinCell + e % kFieldSize, kMaxCell - e / kFieldSize}; }
inline constexpr bool InField(Cell c) {
    return c.x >= kMinCell && c.x <= kMaxCell && c.y >= kMinCell && c.y <= kMaxCell;
}

// A tank stands on a grid vertex and covers the four cells that meet there.
inline constexpr std::array<Cell, 4> Footprint(Cell vertex) {
    return {Cell{vertex.x, vertex.y}, Cell{vertex.x - 1, vertex.y}, Cell{vertex.x - 1, vertex.y - 1},
            Cell{vertex.x, vertex.y - 1}};
}

// The base and the ring of cells that fortification turns to steel or brick.
inline constexpr std::array<Cell, 4> kEagleCells{Cell{-2, -14}, Cell{-1, -14}, Cell{-2, -13}, Cell{-1, -13}};
inline constexpr std::array<Cell, 8> kEagleRing{Cell{-3, -14}, Cell{0, -14},  Cell{-3, -13}, Cell{0, -13},
                                                Cell{-3, -12}, Cell{-2, -12}, Cell{-1, -12}, Cell{0, -12}};

// Where the battle scene places its spawn points (tank vertices): three enemy points along the top
// edge, left to right (spawner index 0 to 2), and the player's point left of the base with the
// co-op partner's mirrored on the right.
inline constexpr std::array<Cell, 3> kEnemySpawnVertices{Cell{-13, 11}, Cell{-1, 11}, Cell{11, 11}};
inline constexpr Cell kPlayerSpawnVertex{-5, -13};
inline constexpr Cell kPartnerSpawnVertex{3, -13};

}  // namespace vexmoor::content
