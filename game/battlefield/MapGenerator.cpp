/*
 * Turns a roster record into a field in a fixed order: check the record, wipe the old stage,
 * decode the codes, announce the roster, paint cells while making nodes, then link neighbours.
 * unsortedNodes and GridNodes share the same nodes, the first searched by cell and the second by
 * grid index, and neighbour links are plain pointers to them. The walls around the Eagle change
 * later through the tile layers alone, in one walk over a fixed block of cells.
 */
#include "game/battlefield/MapGenerator.h"

#include <charconv>

#include "engine/core/Log.h"
#include "engine/core/Objects.h"
#include "game/battlefield/TankLevelManager.h"
#include "game/combat/Movement.h"

namespace vexmoor {

using engine::Log;
using engine::Vector2Int;

namespace {

// The block is 4 by 3 cells: the Eagle's 4 and 8 of wall to its left, right and top. It has no row
// below, since y = -14 is already the bottom of the field.
constexpr int kEagleRingMinX = -3, kEagleRingMaxX = 0;
constexpr int kEagleRingMinY = -14, kEagleRingMaxY = -12;

bool IsEagleCell(int x, int y) { return (x == -2 || x == -1) && (y == -14 || y == -13); }

// A wall put back around the Eagle leaves out the cells a tank stands in (or is stepping into), so no tank
// ends up inside it; those cells stay open until the next rebuild.
std::vector<const Movement*> TanksOnTheField() {
    std::vector<const Movement*> tanks;
    // A tank on its way out no longer counts, or it would leave a gap in the new wall.
    for (const Movement* tank : engine::FindObjectsOfType<Movement>())
        if (!tank->gameObject().isDestroying()) tanks.push_back(tank);
    return tanks;
}

// Takes a list gathered once per rebuild, so the scene is not searched again for each cell of the
// ring.
bool UnderATank(const std::vector<const Movement*>& tanks, Vector2Int cell) {
    return std::any_of(tanks.begin(), tanks.end(), [cell](const Movement* t) { return t->Covers(cell); });
}

// Throws JsonValueError on text that is not an integer. MapGeneration calls it only after Problem
// has parsed the same four counts.
int Count(const std::string& text) { return TankLevel::ParseCount(text, "count"); }

// A layer the scene has not set is skipped here and in Put, so the nodes are still built without
// it.
void Clear(const engine::Ref<engine::Tilemap>& layer, Vector2Int cell) {
    if (layer) layer->ClearTile(cell);
}

void Put(const engine::Ref<engine::Tilemap>& layer, Vector2Int cell,
         const std::shared_ptr<const engine::Tile>& tile) {
    if (layer) layer->SetTile(cell, tile);
}

}  // namespace

void MapGenerator::OnDestroy() {
    // A newer generator may have registered itself in Awake already; its registration must survive
    // the old one's end.
    if (instance == this) instance = nullptr;
}

bool MapGenerator::MapGeneration(const std::string& levelID) {
    // Read the roster afresh, so the file of the current level type (campaign or daily) is used.
    if (auto config = TankLevelManager::ExistingInstance()) config->Refresh();
    std::shared_ptr<TankLevel> level = TankLevelManager::GetLevelById(levelID);
    const std::string file = TankLevelManager::Instance()->source();
    if (!level) {
        Log::Error("[MapGenerator] no stage with Id \"{}\" in {}", levelID,
                   file.empty() ? "any roster" : file);
        return false;
    }
    // Everything is checked before the field is touched: a bad record leaves the last stage standing.
    if (auto problem = level->Problem()) {
        Log::Error("[MapGenerator] {}: {}[{}].{}; stage \"{}\" refused", file, TankLevelManager::kRootKey,
                   TankLevelManager::IndexOf(level), *problem, levelID);
        return false;
    }
    // The loop below takes one code per cell. A layer of 27 x 26 would ask for 702 codes where the
    // record has 676, and the index would run below 0.
    if (ReferenceBounds.width != kFieldSize || ReferenceBounds.height != kFieldSize) {
        Log::Error("[MapGenerator] the reference layer spans {} x {} cells, not the {} x {} field",
                   ReferenceBounds.width, ReferenceBounds.height, kFieldSize, kFieldSize);
        return false;
    }

    // Must come before any node is made: unsortedNodes is appended to, and lookups return the
    // first match, which would be a node of the old stage.
    ClearMap();
    MapArray.clear();
    tankLevel = level;
    for (const std::string& piece : *level->LevelDataAttachments()) {
        int code = 0;
        // from_chars accepts a minus but no plus, so a leading plus is stepped over: "+2" gives 2.
        std::from_chars(piece.data() + (piece.starts_with('+') ? 1 : 0), piece.data() + piece.size(), code);
        MapArray.push_back(code);
    }

    roster.SmallTanks = Count(level->GruntTanks());
    roster.FastTanks = Count(level->RunnerTanks());
    roster.BigTanks = Count(level->SlyTanks());
    roster.ArmoredTanks = Count(level->BrawlerTanks());
    roster.OrderOfTankGroup = level->SpawnOrderTypes();
    // Listeners run when the old field is gone and the new one is not yet painted, so they can use
    // the counts and the order but find no nodes.
    if (onRosterReady) onRosterReady(roster);

    // The cursor starts at the last value while cells are visited bottom-up and right to left, so value e
    // lands on x = -14 + e % 26, y = 11 - e / 26: the layout reads row by row from the top-left.
    TileNumber = static_cast<int>(MapArray.size()) - 1;
    // gridX follows y and gridY follows x. With the default bounds the first cell, (11, -14),
    // becomes node [0][0] and takes code 675; the last, (-14, 11), becomes [25][25] and takes code
    // 0.
    int gridX = 0, gridY = 0;
    unsortedNodes.reserve(static_cast<std::size_t>(kFieldSize * kFieldSize));
    for (int y = ReferenceBounds.y; y < ReferenceBounds.yMax(); ++y) {
        for (int x = ReferenceBounds.xMax() - 1; x >= ReferenceBounds.x; --x) {
            const int code = MapArray[static_cast<std::size_t>(TileNumber)];
            PaintCell({x, y}, code);
            auto node = std::make_shared<WorldTile>(true, gridX, gridY, x, y);
            // Grass, empty ground and unknown codes stay walkable. Steel and water block like
            // brick, but only brick is marked as breakable.
            if (code == kBrick || code == kSteel || code == kWater) {
                node->isBrick = code == kBrick;
                node->walkable = false;
            }
            unsortedNodes.push_back(std::move(node));
            ++gridY;
            // The bounds are counts and start at 26. The highest index is 25, so a full field
            // leaves them as they are.
            if (gridX > gridBoundX) gridBoundX = gridX;
            if (gridY > gridBoundY) gridBoundY = gridY;
            --TileNumber;
        }
        ++gridX;
        gridY = 0;
    }

    for (const auto& node : unsortedNodes)
        GridNodes[node->gridX][node->gridY] = node;
    // Linking waits until every slot is filled, because getNeighbours leaves out empty slots and a
    // node made later would be missing from its neighbours' lists.
    for (int i = 0; i < gridBoundX; ++i)
        for (int j = 0; j < gridBoundY; ++j)
            if (GridNodes[i][j]) GridNodes[i][j]->myNeighbours = getNeighbours(i, j, gridBoundX, gridBoundY);
    return true;
}

// A known code sets its own layer and leaves the others alone, so painting a new stage relies on
// ClearMap having emptied them.
void MapGenerator::PaintCell(Vector2Int cell, int code) {
    switch (code) {
        case kBrick:
            Put(BrickTilemap, cell, BrickTile);
            break;
        case kSteel:
            Put(SteelTilemap, cell, SteelTile);
            break;
        case kGrass:
            Put(GrassTilemap, cell, GrassTile);
            break;
        case kWater:
            Put(WaterTilemap, cell, WaterTile);
            break;
        default:  // empty ground, and any unknown code
            Clear(BrickTilemap, cell);
            Clear(SteelTilemap, cell);
            Clear(GroundTilemap, cell);
            Clear(WaterTilemap, cell);
            Clear(GrassTilemap, cell);
            break;
    }
}

void MapGenerator::ClearMap() {
    for (int x = ReferenceBounds.x; x < ReferenceBounds.xMax(); ++x) {
        for (int y = ReferenceBounds.y; y < ReferenceBounds.yMax(); ++y) {
            for (const auto* layer : {&ReferencedTileMap, &BrickTilemap, &SteelTilemap, &GroundTilemap,
                                      &WaterTilemap, &GrassTilemap})
                Clear(*layer, {x, y});
        }
    }
    // Nodes a search still holds go dead rather than dangling into the new stage.
    for (const auto& node : unsortedNodes) {
        node->TileX = node->TileY = node->gridX = node->gridY = 0;
        node->walkable = false;
    }
    // The nodes live on through their GridNodes slots, which the loop below resets and then
    // releases.
    unsortedNodes.clear();
    for (int i = 0; i < gridBoundX && i < kFieldSize; ++i) {
        for (int j = 0; j < gridBoundY && j < kFieldSize; ++j) {
            auto& slot = GridNodes[i][j];
            if (!slot) continue;
            slot->TileX = slot->TileY = slot->gridX = slot->gridY = 0;
            slot->walkable = true;
            slot->isBrick = false;
            slot->gCost = slot->hCost = 0;
            slot->myNeighbours.clear();
            slot->parent = nullptr;
            slot.reset();
        }
    }
}

// A linear search through up to 676 nodes; null for a cell outside the field or before a stage is
// built.
WorldTile* MapGenerator::GetNodeByTilemapValues(Vector2Int cell) const {
    for (const auto& node : unsortedNodes)
        if (node->TileX == cell.x && node->TileY == cell.y) return node.get();
    return nullptr;
}

// The build order of the nodes decides, not the order of the cells: for (-2, -14) and (-1, -14)
// the result is (-1, -14), since each row is built from right to left.
WorldTile* MapGenerator::GetNodeByTilemapValues(std::span<const Vector2Int> cells) const {
    for (const auto& node : unsortedNodes)
        for (Vector2Int cell : cells)
            if (node->TileX == cell.x && node->TileY == cell.y) return node.get();
    return nullptr;
}

// width and height are exclusive bounds, and a position outside them gives an empty list. Node (0,
// 0), cell (11, -14), gets (1, 0), the cell above it, then (0, 1), the cell to its left.
std::vector<WorldTile*> MapGenerator::getNeighbours(int gx, int gy, int W, int H) const {
    std::vector<WorldTile*> out;
    if (gx < 0 || gy < 0 || gx > W - 1 || gy > H - 1) return out;
    auto add = [&](int i, int j) {
        if (i >= 0 && j >= 0 && i < kFieldSize && j < kFieldSize && GridNodes[i][j])
            out.push_back(GridNodes[i][j].get());
    };
    // These names speak of grid indices, not of the screen: gx == 0 is the bottom row of the field
    // and gy == 0 its rightmost column.
    const bool left = gx == 0, right = gx == W - 1, bottom = gy == 0, top = gy == H - 1;
    // The order of each case is part of the search's behaviour: ties between equal costs go to the first.
    if (left) {
        if (bottom)
            add(1, 0), add(0, 1);
        else if (top)
            add(1, gy), add(0, gy - 1);
        else
            add(1, gy), add(0, gy - 1), add(0, gy + 1);
    } else if (right) {
        if (bottom)
            add(gx - 1, 0), add(gx, 1);
        else if (top)
            add(gx - 1, gy), add(gx, gy - 1);
        else
            add(gx - 1, gy), add(gx, gy + 1), add(gx, gy - 1);
    } else {
        if (bottom)
            add(gx + 1, 0), add(gx - 1, 0), add(gx, 1);
        else if (top)
            add(gx, gy - 1), add(gx + 1, gy), add(gx - 1, gy);
        else
            add(gx + 1, gy), add(gx - 1, gy), add(gx, gy + 1), add(gx, gy - 1);
    }
    return out;
}

template <typename F>
void MapGenerator::ForEachEagleCell(F&& f) {
    for (int x = kEagleRingMinX; x <= kEagleRingMaxX; ++x)
        for (int y = kEagleRingMinY; y <= kEagleRingMaxY; ++y)
            f(Vector2Int{x, y}, IsEagleCell(x, y));
}

// Neither fortification touches the nodes: the hunters keep the grid of the layout and the shots.
void MapGenerator::SetSteelAroundEagle() {
    // Listeners hear of the steel before a tile changes, and of the bricks only after the last one
    // is placed.
    if (onShovelPowerChanged) onShovelPowerChanged(true);
    const auto tanks = TanksOnTheField();
    ForEachEagleCell([&](Vector2Int cell, bool base) {
        if (base)
            Clear(SteelTilemap, cell);
        else if (!UnderATank(tanks, cell))
            Put(SteelTilemap, cell, SteelTile);  // a brick under it stays
    });
}

void MapGenerator::SetBricksAroundEagle() {
    const auto tanks = TanksOnTheField();
    ForEachEagleCell([&](Vector2Int cell, bool base) {
        // Steel leaves the whole block, even under a tank; only the new brick is held back there.
        Clear(SteelTilemap, cell);
        if (!base && !UnderATank(tanks, cell)) Put(BrickTilemap, cell, BrickTile);
    });
    if (onShovelPowerChanged) onShovelPowerChanged(false);
}

}  // namespace vexmoor
