#pragma once
#include <array>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Tile.h"
#include "engine/render/Tilemap.h"
#include "game/battlefield/TankLevel.h"
#include "game/battlefield/TankType.h"
#include "game/battlefield/WorldTile.h"

namespace vexmoor {

// Enemy counts and group order of the stage just built, for the enemy director and the score cards (a
// kind's score row shows when its count is not 0).
struct StageRoster {
    int SmallTanks = 0, FastTanks = 0, BigTanks = 0, ArmoredTanks = 0;
    std::vector<TankType> OrderOfTankGroup;
};

// Builds a stage's battlefield from its roster record: paints the tile layers, makes one path-finding node
// per cell with its four neighbours, hands the roster on, and later fortifies the walls around the Eagle.
class MapGenerator : public engine::Component {
public:
    static constexpr int kFieldSize = 26;
    static constexpr int kFieldMin = -14;  // lowest x and y of the field
    static constexpr int kFieldMax = 11;   // highest x and y of the field

    // Layout codes.
    static constexpr int kEmpty = 0, kBrick = 1, kSteel = 2, kGrass = 3, kWater = 4;

    static inline engine::Ref<MapGenerator> instance;

    void Awake() override { instance = this; }
    void OnDestroy() override;

    // Builds the stage with that record id. False (logged with the file and field) when the record is
    // missing or cannot be built; the field is then left as it was.
    bool MapGeneration(const std::string& levelID);

    WorldTile* GetNodeByTilemapValues(engine::Vector2Int cell) const;
    WorldTile* GetNodeByTilemapValues(std::span<const engine::Vector2Int> cells) const;
    std::vector<WorldTile*> getNeighbours(int gridX, int gridY, int width, int height) const;

    void SetSteelAroundEagle();
    void SetBricksAroundEagle();

    // Layers and tiles, set with the scene.
    engine::Ref<engine::Tilemap> BoundaryTilemap, GroundTilemap, BrickTilemap, SteelTilemap, WaterTilemap,
        GrassTilemap, ReferencedTileMap;
    std::shared_ptr<const engine::Tile> BoundaryTile, GroundTile, BrickTile, SteelTile, WaterTile, GrassTile;
    // The reference layer's extent (max exclusive); it must span exactly the field.
    engine::RectInt ReferenceBounds{kFieldMin, kFieldMin, kFieldSize, kFieldSize};
    std::array<engine::Vector2Int, 4> EaglePosition{{{-2, -14}, {-1, -14}, {-2, -13}, {-1, -13}}};

    // Told of each stage's roster (the enemy director, the end screens' score rows).
    std::function<void(const StageRoster&)> onRosterReady;
    // Told when the shovel's steel ring goes up (true) and when bricks replace it (false).
    std::function<void(bool)> onShovelPowerChanged;

    std::shared_ptr<TankLevel> tankLevel;
    StageRoster roster;
    std::vector<int> MapArray;
    std::vector<std::shared_ptr<WorldTile>> unsortedNodes;
    std::array<std::array<std::shared_ptr<WorldTile>, kFieldSize>, kFieldSize> GridNodes{};
    int gridBoundX = kFieldSize, gridBoundY = kFieldSize;
    int TileNumber = 0;

private:
    void ClearMap();
    void PaintCell(engine::Vector2Int cell, int code);
    template <typename F>
    void ForEachEagleCell(F&& f);
};

}  // namespace vexmoor
