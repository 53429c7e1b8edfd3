/*
 * Searches the stage's node graph for a route and tells a tank which way to step first. Build
 * copies the map's tiles into compact nodes that refer to each other by index, and must run again
 * whenever the stage's nodes change. FindPath then runs an A*-style search from the tank's cells
 * to a target cell, reusing the same nodes and open list each time. Costs and parents stay in the
 * nodes between searches, and per-search marks tell which of them are current.
 */
#include "game/enemies/PathGrid.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_map>

#include "game/battlefield/MapGenerator.h"

namespace vexmoor {

namespace {

constexpr int kDiagonalCost = 14;  // with the straight part below, an orthogonal step costs 24
constexpr int kStraightCost = 10;

}  // namespace

// Cells are stored column by column from the field's lower left corner: that corner is slot 0, the
// cell above it slot 1, and the cell to its right slot kFieldSize. Cells off the field give kNone
// instead of reading outside the table.
int PathGrid::IndexOfCell(engine::Vector2Int cell) const {
    const int x = cell.x - MapGenerator::kFieldMin, y = cell.y - MapGenerator::kFieldMin;
    if (x < 0 || y < 0 || x >= MapGenerator::kFieldSize || y >= MapGenerator::kFieldSize) return kNone;
    return nodeOfCell_[static_cast<std::size_t>(x * MapGenerator::kFieldSize + y)];
}

void PathGrid::Build(const std::vector<std::shared_ptr<WorldTile>>& nodes) {
    const std::size_t n = std::min<std::size_t>(nodes.size(), kMaxNodes);
    // Holding the shared pointers keeps the tiles alive for the raw pointers stored in the nodes
    // below.
    tiles_.assign(nodes.begin(), nodes.begin() + static_cast<std::ptrdiff_t>(n));
    nodes_.assign(n, Node{});
    nodeOfCell_.fill(kNone);
    std::unordered_map<const WorldTile*, std::int16_t> indexOf;
    for (std::size_t i = 0; i < n; ++i)
        indexOf.emplace(tiles_[i].get(), static_cast<std::int16_t>(i));
    for (std::size_t i = 0; i < n; ++i) {
        const WorldTile& t = *tiles_[i];
        Node& node = nodes_[i];
        node.tile = &t;
        node.TileX = static_cast<std::int16_t>(t.TileX);
        node.TileY = static_cast<std::int16_t>(t.TileY);
        node.gridX = static_cast<std::int16_t>(t.gridX);
        node.gridY = static_cast<std::int16_t>(t.gridY);
        node.gCost = t.gCost;
        node.hCost = t.hCost;
        for (const WorldTile* neighbour : t.myNeighbours) {
            const auto it = indexOf.find(neighbour);
            // Neighbours that were not taken into the grid are left out, and so are those beyond
            // the fixed array's room.
            if (it == indexOf.end() || node.neighbourCount == node.myNeighbours.size()) continue;
            node.myNeighbours[node.neighbourCount++] = it->second;
        }
        const int x = t.TileX - MapGenerator::kFieldMin, y = t.TileY - MapGenerator::kFieldMin;
        if (x >= 0 && y >= 0 && x < MapGenerator::kFieldSize && y < MapGenerator::kFieldSize) {
            auto& slot = nodeOfCell_[static_cast<std::size_t>(x * MapGenerator::kFieldSize + y)];
            // When several nodes lie on one cell the lowest index keeps it, in line with
            // FirstNodeOf.
            if (slot == kNone) slot = static_cast<std::int16_t>(i);
        }
    }
    open_.clear();
    // A search adds a node to the open list at most once, so this room is enough and searching
    // does not allocate for it.
    open_.reserve(n);
    search_ = 0;
}

// Takes the lowest node index among the cells, not the first cell listed; with no node under any
// of them the result is kNone.
int PathGrid::FirstNodeOf(std::span<const engine::Vector2Int> cells) const {
    int first = kNone;
    for (const engine::Vector2Int cell : cells) {
        const int i = IndexOfCell(cell);
        if (i != kNone && (first == kNone || i < first)) first = i;
    }
    return first;
}

// The larger offset counts 14 a cell and the difference between the two 10 a cell. For offsets 3
// and 1 that is 42 plus 20, or 62; for 1 and 1 it is 14.
int PathGrid::GetDistance(const Node& a, const Node& b) {
    const int dx = std::abs(a.gridX - b.gridX), dy = std::abs(a.gridY - b.gridY);
    return kDiagonalCost * std::max(dx, dy) + kStraightCost * std::abs(dx - dy);
}

// Horizontal offset is tested first, so a node both left and above gives Left.
TargetDirection PathGrid::NextDirection(int from, int to) const {
    const Node& s = node(from);
    const Node& n = node(to);
    if (n.TileX < s.TileX) return TargetDirection::Left;
    if (n.TileX > s.TileX) return TargetDirection::Right;
    if (n.TileY > s.TileY) return TargetDirection::Up;
    if (n.TileY < s.TileY) return TargetDirection::Down;
    return TargetDirection::Null;
}

// Follows the parent links back from the end and reverses them, so the path leaves out the start
// and includes the end. The size limit bounds the walk by the number of nodes.
void PathGrid::RetracePath(int start, int end, std::vector<int>& path) const {
    path.clear();
    // Every node taken in this search links back to one closed before it, so the walk ends at the start.
    for (int current = end; current != start && current != kNone && path.size() < nodes_.size();
         current = nodes_[static_cast<std::size_t>(current)].parent)
        path.push_back(current);
    std::reverse(path.begin(), path.end());
}

// Returns the first step's direction and leaves the steps after it in path. When there is no
// route, or either end has no node, it returns Null and path keeps its old content; when the tank
// already stands on the target, path is emptied.
TargetDirection PathGrid::FindPath(std::span<const engine::Vector2Int> startPos, engine::Vector2Int targetPos,
                                   bool throughBrick, std::vector<int>& path) {
    const int start = FirstNodeOf(startPos);
    const int target = IndexOfCell(targetPos);
    if (start == kNone || target == kNone) return TargetDirection::Null;

    // A new search number makes all earlier open and closed marks stale at once, so nothing has to
    // be reset. Zero means not open, which is why the count goes up before its first use.
    const std::uint32_t mark = ++search_;
    Node* const nodes = nodes_.data();
    const Node& targetNode = nodes[target];
    open_.clear();
    open_.push_back(static_cast<std::int16_t>(start));
    // The start keeps whatever gCost it had. Each cost in this search is added on top of it, so
    // they all carry the same offset and compare as if it were zero.
    nodes[start].openMark = mark;

    while (!open_.empty()) {
        // The first entry, replaced only by a later one that is no dearer and nearer the target.
        std::size_t best = 0;
        const Node* current = &nodes[open_[0]];
        for (std::size_t i = 1; i < open_.size(); ++i) {
            const Node& candidate = nodes[open_[i]];
            if (candidate.fCost() <= current->fCost() && candidate.hCost < current->hCost) {
                best = i;
                current = &candidate;
            }
        }
        // The index is copied out before the erase shifts the list; current stays valid because it
        // points into the nodes, not the list.
        const int currentIndex = open_[best];
        open_.erase(open_.begin() + static_cast<std::ptrdiff_t>(best));
        nodes[currentIndex].openMark = 0;
        nodes[currentIndex].closedMark = mark;

        if (currentIndex == target) {
            RetracePath(start, currentIndex, path);
            // Standing on the target leaves nothing to walk.
            if (path.empty()) return TargetDirection::Null;
            // For a path of nodes A, B, C this returns the direction to A and leaves B and C.
            const TargetDirection first = NextDirection(start, path.front());
            if (first != TargetDirection::Null) path.erase(path.begin());  // the step about to be taken
            return first;
        }

        for (std::uint8_t k = 0; k < current->neighbourCount; ++k) {
            const int ni = current->myNeighbours[k];
            Node& neighbour = nodes[ni];
            // The target must pass this test too, so an impassable target is never reached; the
            // start is not tested.
            const bool passable = neighbour.tile->walkable || (throughBrick && neighbour.tile->isBrick);
            if (!passable || neighbour.closedMark == mark) continue;
            const int cost = current->gCost + GetDistance(*current, neighbour);
            const bool inOpen = neighbour.openMark == mark;
            // The old gCost means something only if the node was opened in this search; otherwise
            // it is a leftover and is overwritten whatever its value.
            if (cost < neighbour.gCost || !inOpen) {
                neighbour.gCost = cost;
                neighbour.hCost = GetDistance(neighbour, targetNode);
                neighbour.parent = static_cast<std::int16_t>(currentIndex);
                if (!inOpen) {
                    open_.push_back(static_cast<std::int16_t>(ni));
                    neighbour.openMark = mark;
                }
            }
        }
    }
    // The open list ran out before the target was reached, so no route exists under the given
    // brick rule.
    return TargetDirection::Null;
}

}  // namespace vexmoor
