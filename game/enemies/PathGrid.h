#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/Math.h"
#include "game/battlefield/WorldTile.h"
#include "game/combat/TargetDirection.h"

namespace vexmoor {

// The hunters' search over the stage's node grid, in one flat array in the map's node-list order.
// Costs and parents live in these shared nodes and carry over from one search to the next (they decide
// ties); walkability is read from the map's nodes, which shells update. After the first search nothing
// allocates: the open list is a reserved array scanned in order, membership is a per-search mark.
class PathGrid {
public:
    static constexpr int kMaxNodes = 26 * 26;
    static constexpr int kNone = -1;

    struct Node {
        std::int32_t gCost = 0, hCost = 0;
        std::int16_t TileX = 0, TileY = 0, gridX = 0, gridY = 0;
        std::int16_t parent = kNone;
        std::uint8_t neighbourCount = 0;
        std::array<std::int16_t, 4> myNeighbours{};
        std::uint32_t openMark = 0, closedMark = 0;  // equal to the search number while in the set
        const WorldTile* tile = nullptr;
        int fCost() const { return gCost + hCost; }
    };

    // Takes the map's nodes (kept alive here, so a search never reads freed ones) with their neighbours.
    void Build(const std::vector<std::shared_ptr<WorldTile>>& nodes);
    // True when the grid was built from exactly these nodes.
    bool IsBuiltFrom(const std::vector<std::shared_ptr<WorldTile>>& nodes) const {
        return !nodes.empty() && !tiles_.empty() && nodes.front() == tiles_.front() &&
               nodes.size() == tiles_.size();
    }
    bool empty() const { return nodes_.empty(); }
    int size() const { return static_cast<int>(nodes_.size()); }
    const Node& node(int i) const { return nodes_[static_cast<std::size_t>(i)]; }

    // The first node in list order whose cell is one of `cells`; kNone without one.
    int FirstNodeOf(std::span<const engine::Vector2Int> cells) const;

    // A* from the first node of the start cells to the target's node, four-way; bricks count as passable
    // when `throughBrick`. Fills `path` (start excluded, in walking order) on success and returns the
    // direction of its first step; Null when the target is not reached or the tank already stands on it.
    TargetDirection FindPath(std::span<const engine::Vector2Int> startPos, engine::Vector2Int targetPos,
                             bool throughBrick, std::vector<int>& path);

    static int GetDistance(const Node& a, const Node& b);
    // The direction from `from` to the node `to`; Null for the same cell.
    TargetDirection NextDirection(int from, int to) const;

private:
    int IndexOfCell(engine::Vector2Int cell) const;
    void RetracePath(int start, int end, std::vector<int>& path) const;

    std::vector<Node> nodes_;
    std::vector<std::shared_ptr<WorldTile>> tiles_;
    std::array<std::int16_t, kMaxNodes> nodeOfCell_{};  // by (x + 14) * 26 + (y + 14), first in list order
    std::vector<std::int16_t> open_;
    std::uint32_t search_ = 0;
};

}  // namespace vexmoor
