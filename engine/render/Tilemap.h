#pragma once
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Tile.h"

namespace engine {

// A grid of cells on this object's transform. Cell (x, y) covers [x, x+1) × [y, y+1) times cellSize in
// local space. Drawn by a TilemapRenderer on the same object, collided by a TilemapCollider2D.
class Tilemap : public Component {
public:
    using ChangeListener = std::function<void(Vector2Int cell)>;

    Vector2 cellSize{1, 1};

    void SetTile(Vector2Int cell, std::shared_ptr<const Tile> tile);  // null clears the cell
    void ClearTile(Vector2Int cell) { SetTile(cell, nullptr); }
    void ClearAllTiles();
    const Tile* GetTile(Vector2Int cell) const;
    std::shared_ptr<const Tile> GetTileShared(Vector2Int cell) const;
    bool HasTile(Vector2Int cell) const { return GetTile(cell) != nullptr; }
    const std::map<Vector2Int, std::shared_ptr<const Tile>>& cells() const { return cells_; }

    // The smallest box of cells holding every filled cell; empty at (0, 0) when there is none.
    RectInt cellBounds() const;

    Vector2Int WorldToCell(Vector3 world) const;
    Vector3 CellToWorld(Vector2Int cell) const;  // the cell's lower-left corner
    Vector3 GetCellCenterWorld(Vector2Int cell) const;

    // Told of every cell that changes, after the change. Returns an id for RemoveChangeListener.
    int AddChangeListener(ChangeListener listener);
    void RemoveChangeListener(int id);
    unsigned long version() const { return version_; }  // bumps on every change

private:
    void Changed(Vector2Int cell);

    std::map<Vector2Int, std::shared_ptr<const Tile>> cells_;
    std::vector<std::pair<int, ChangeListener>> listeners_;
    int nextListener_ = 1;
    unsigned long version_ = 0;
};

}  // namespace engine
