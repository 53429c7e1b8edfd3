/*
 * Turns filled tilemap cells into box fixtures and remembers which fixture belongs to which cell.
 * The tilemap's listener queues changed cells in `editedCells_`; ApplyEdits later swaps just those
 * fixtures through the sink, while CreateFixtures builds every cell and empties the queue. Both
 * depend on `tilemap_`, which is held from OnEnable to OnDisable.
 */
#include "engine/physics/TilemapCollider2D.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/FixtureSink.h"
#include "engine/render/Tilemap.h"

namespace engine {

void TilemapCollider2D::OnEnable() {
    tilemap_ = GetComponent<Tilemap>();
    if (tilemap_) {
        listener_ = tilemap_->AddChangeListener([this](Vector2Int cell) {
            editedCells_.insert(cell);
            MarkEdited();
        });
    } else {
        Log::Error("TilemapCollider2D on '{}' has no Tilemap on its object; it collides with nothing",
                   name());
    }
    // Comes last so that `tilemap_` is already set if the base class asks for shapes.
    Collider2D::OnEnable();
}

void TilemapCollider2D::OnDisable() {
    Collider2D::OnDisable();
    // The listener captures `this`, so it must not outlive the enabled state; a tilemap that is
    // already gone needs no removal.
    if (Tilemap* map = tilemap_.get()) map->RemoveChangeListener(listener_);
    listener_ = 0;
    tilemap_ = nullptr;
    editedCells_.clear();
}

// Needs `tilemap_` set. Adding half a cell turns a corner into a center: cell (2, -1) of size 1 by
// 1 is centered on (2.5, -0.5) before the offset.
Collider2D::LocalShape TilemapCollider2D::CellShape(Vector2Int cell) const {
    Vector2 size = tilemap_->cellSize;
    Vector2 center{(static_cast<float>(cell.x) + 0.5f) * size.x,
                   (static_cast<float>(cell.y) + 0.5f) * size.y};
    return {LocalShape::Kind::Box, center + offset, size, 0};
}

void TilemapCollider2D::ForEachShape(const std::function<void(const LocalShape&)>& visit) const {
    const Tilemap* map = tilemap_.get();
    if (!map) map = GetComponent<Tilemap>();  // bounds() may be asked before the collider is enabled
    if (!map) return;
    Vector2 size = map->cellSize;
    for (const auto& [cell, tile] : map->cells()) {
        Vector2 center{(static_cast<float>(cell.x) + 0.5f) * size.x,
                       (static_cast<float>(cell.y) + 0.5f) * size.y};
        visit({LocalShape::Kind::Box, center + offset, size, 0});
    }
}

// Covers what affects all boxes at once, such as the cell size; single tile edits do not show in
// it and travel through `editedCells_`.
Collider2D::ShapeKey TilemapCollider2D::shapeKey() const {
    Vector2 cellSize = tilemap_ ? tilemap_->cellSize : Vector2{};
    return {offset, cellSize, 0, isTrigger};
}

void TilemapCollider2D::CreateFixtures(detail::FixtureSink& sink) {
    cellFixtures_.clear();
    // Pending edits can be dropped because the loop below reads the tilemap's current cells.
    editedCells_.clear();
    if (!tilemap_) return;
    for (const auto& [cell, tile] : tilemap_->cells())
        if (b2Fixture* fixture = sink.Add(*this, CellShape(cell))) cellFixtures_[cell] = fixture;
}

void TilemapCollider2D::FixturesCleared() { cellFixtures_.clear(); }

bool TilemapCollider2D::ApplyEdits(detail::FixtureSink& sink) {
    if (editedCells_.empty()) return false;
    for (Vector2Int cell : editedCells_) {
        // Removing first serves both an erased and a replaced tile. A cell edited several times is
        // queued once, and only its present state counts.
        if (auto it = cellFixtures_.find(cell); it != cellFixtures_.end()) {
            sink.Remove(it->second);
            cellFixtures_.erase(it);
        }
        if (tilemap_ && tilemap_->HasTile(cell))
            if (b2Fixture* fixture = sink.Add(*this, CellShape(cell))) cellFixtures_[cell] = fixture;
    }
    editedCells_.clear();
    return true;
}

}  // namespace engine
