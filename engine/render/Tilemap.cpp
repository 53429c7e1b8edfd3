/*
 * Stores tiles sparsely, with an entry only for filled cells, and reports each cell that changes.
 * Edits update the map first and then call Changed, so listeners read the new state. The
 * coordinate methods pass through the object's transform, with cellSize converting between cells
 * and local units.
 */
#include "engine/render/Tilemap.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/core/Transform.h"

namespace engine {

void Tilemap::SetTile(Vector2Int cell, std::shared_ptr<const Tile> tile) {
    auto it = cells_.find(cell);
    if (!tile) {
        if (it == cells_.end()) return;
        cells_.erase(it);
    } else {
        // Setting the same tile pointer again is no change, so the version stays and no listener
        // runs.
        if (it != cells_.end() && it->second == tile) return;
        cells_[cell] = std::move(tile);
    }
    Changed(cell);
}

void Tilemap::ClearAllTiles() {
    // The cells are moved out first, so the loop is unaffected when a listener sets tiles.
    auto old = std::move(cells_);
    cells_.clear();
    for (const auto& [cell, tile] : old)
        Changed(cell);
}

const Tile* Tilemap::GetTile(Vector2Int cell) const {
    auto it = cells_.find(cell);
    return it == cells_.end() ? nullptr : it->second.get();
}

std::shared_ptr<const Tile> Tilemap::GetTileShared(Vector2Int cell) const {
    auto it = cells_.find(cell);
    return it == cells_.end() ? nullptr : it->second;
}

RectInt Tilemap::cellBounds() const {
    if (cells_.empty()) return {};
    int minX = INT_MAX, minY = INT_MAX, maxX = INT_MIN, maxY = INT_MIN;
    for (const auto& [cell, tile] : cells_) {
        minX = std::min(minX, cell.x);
        minY = std::min(minY, cell.y);
        maxX = std::max(maxX, cell.x);
        maxY = std::max(maxY, cell.y);
    }
    // The last cell counts too: columns 2 to 5 give a width of 4.
    return {minX, minY, maxX - minX + 1, maxY - minY + 1};
}

Vector2Int Tilemap::WorldToCell(Vector3 world) const {
    Vector3 local = transform().InverseTransformPoint(world);
    // Floor rather than a plain cast: with cellSize 1, local x -0.5 lies in cell -1, not 0.
    return {static_cast<int>(std::floor(local.x / cellSize.x)),
            static_cast<int>(std::floor(local.y / cellSize.y))};
}

Vector3 Tilemap::CellToWorld(Vector2Int cell) const {
    return transform().TransformPoint({cell.x * cellSize.x, cell.y * cellSize.y, 0});
}

Vector3 Tilemap::GetCellCenterWorld(Vector2Int cell) const {
    return transform().TransformPoint({(cell.x + 0.5f) * cellSize.x, (cell.y + 0.5f) * cellSize.y, 0});
}

int Tilemap::AddChangeListener(ChangeListener listener) {
    listeners_.emplace_back(nextListener_, std::move(listener));
    return nextListener_++;
}

void Tilemap::RemoveChangeListener(int id) {
    std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

// A listener removed during the loop is still called for this cell, because the loop runs over a
// copy.
void Tilemap::Changed(Vector2Int cell) {
    ++version_;
    auto listeners = listeners_;  // a listener may remove itself
    for (auto& [id, listener] : listeners)
        listener(cell);
}

}  // namespace engine
