#pragma once
#include <map>
#include <set>

#include "engine/core/Object.h"
#include "engine/physics/Collider2D.h"

class b2Fixture;

namespace engine {

class Tilemap;

// One box per filled cell of the Tilemap on the same object. Cell edits reach the physics world before
// the next step or query, and only the edited cells are rebuilt. All contacts with one other collider
// arrive as one collision, whichever cells they are in.
class TilemapCollider2D : public Collider2D {
public:
    void OnEnable() override;
    void OnDisable() override;

protected:
    void ForEachShape(const std::function<void(const LocalShape&)>& visit) const override;
    ShapeKey shapeKey() const override;
    void CreateFixtures(detail::FixtureSink& sink) override;
    void FixturesCleared() override;
    bool ApplyEdits(detail::FixtureSink& sink) override;

private:
    LocalShape CellShape(Vector2Int cell) const;

    Ref<Tilemap> tilemap_;
    int listener_ = 0;
    std::map<Vector2Int, b2Fixture*> cellFixtures_;
    std::set<Vector2Int> editedCells_;  // ordered, so edits apply in a stable order
};

}  // namespace engine
