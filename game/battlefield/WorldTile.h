#pragma once
#include <vector>

namespace vexmoor {

// One path-finding node per battlefield cell, made anew for every stage. gridX counts rows from the
// bottom (y + 14), gridY columns from the right (11 - x).
struct WorldTile {
    WorldTile(bool walkable_, int gridX_, int gridY_, int tileX, int tileY)
        : TileX(tileX), TileY(tileY), gridX(gridX_), gridY(gridY_), walkable(walkable_) {}

    int fCost() const { return gCost + hCost; }

    int gCost = 0, hCost = 0;  // the path search's own costs
    int TileX, TileY;          // the cell
    int gridX, gridY;          // indices into MapGenerator::GridNodes
    bool walkable = true;
    bool isBrick = false;  // a wall a shell can break
    // Up to four orthogonal neighbours, blocked ones included: the search skips those itself. The nodes
    // are owned by the generator and live until the next stage is built.
    std::vector<WorldTile*> myNeighbours;
    WorldTile* parent = nullptr;  // back-link of the path search
};

}  // namespace vexmoor
