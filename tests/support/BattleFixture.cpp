/*
 * Writes a one-stage roster into scratch asset files, starts an engine over them and loads the
 * tank scene, which a test then drives frame by frame. The constructor's order matters: files,
 * engine, match statics, scene and prefab registration, the caller's hook, then the load. The
 * accessors reach the match and the map through static instances, so they can be used only while
 * those objects exist. Paint and CodeAt work directly on the map's tilemaps.
 */
#include "support/BattleFixture.h"

#include "engine/core/Objects.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/render/Tilemap.h"
#include "game/battlefield/MapGenerator.h"
#include "game/combat/PlayeMovement.h"
#include "game/match/GameManager.h"
#include "game/match/MasterTracker.h"
#include "game/match/StateManager.h"
#include "game/prefabs/TankPrefabs.h"
#include "game/scenes/TankScene.h"
#include "support/RosterFixture.h"

namespace vexmoor::test {

namespace {

constexpr int kBoundaryCode = 9;

// Keys each code by layout index: cell {-3, -12} becomes (11 + 12) * 26 + 11 = 609. The ring goes
// in first, so a given cell on the same index overrides its brick.
std::string StageLayout(const CellCodes& cells, bool ring) {
    std::map<int, int> codes;
    if (ring)
        for (engine::Vector2Int c : {engine::Vector2Int{-3, -14},
                                     {-3, -13},
                                     {-3, -12},
                                     {-2, -12},
                                     {-1, -12},
                                     {0, -12},
                                     {0, -13},
                                     {0, -14}})
            codes[LayoutIndexOf(c)] = 1;
    for (const auto& [cell, code] : cells)
        codes[LayoutIndexOf(cell)] = code;
    return Layout(codes);
}

}  // namespace

BattleFixture::BattleFixture(const CellCodes& cells, bool withEagleRing, int level, const char* levelType,
                             const std::function<void(TestEngine&)>& beforeLoad, bool developer,
                             std::unique_ptr<engine::Platform> platform) {
    RecordFields fields;
    // Quoted because the id is a JSON string; for level 1 it matches the "1" put in level_id
    // below.
    fields.id = "\"" + std::to_string(level) + "\"";
    fields.layout = StageLayout(cells, withEagleRing);
    fields.sly = "{\"campaign\": 0}";
    data.WriteAsset("TankLevels.json", Roster({Record(fields)}));
    // The same record goes into both rosters, so the stage is found whichever one is read.
    data.WriteAsset("DailyLevel.json", Roster({Record(fields)}));
    // The stage plays in the shipped campaign's chapters: restarts, the gate and the end screen's chapter
    // bar read them as the game does.
    data.WriteAsset("Chapters.json",
                    DataFixture::ReadFile(std::string(VEXMOOR_SOURCE_DIR) + "/resources/Chapters.json"));
    // The shipped settings (keys of the services, the room server), as an installed game reads them.
    data.WriteAsset("GameSettings.json",
                    DataFixture::ReadFile(std::string(VEXMOOR_SOURCE_DIR) + "/resources/GameSettings.json"));
    // No progression bands: the test stage's enemies keep their templates' stats.
    data.WriteAsset("TankProgress.json", R"({"Progress": []})");
    engine_ = std::make_unique<TestEngine>(std::function<void(engine::Scene&)>{}, 1, developer,
                                           std::move(platform));
    // The level type, number and id are set before LoadScene, so the scene's objects find them
    // when they start.
    StateManager::level_type = levelType;
    MasterTracker::LevelNumber = level;
    StateManager::level_id = std::to_string(level);
    engine_->engine().scenes().Register(kTankSceneName, BuildTankScene);
    RegisterTankPrefabs(engine_->engine().prefabs());
    // The hook receives the engine as an argument because this constructor has not returned, so
    // the caller has no finished fixture to ask for it.
    if (beforeLoad) beforeLoad(*engine_);
    engine::SceneManager::LoadScene(kTankSceneName);
    engine_->Frame();  // the load
    engine_->Frame();  // the scene's Start
}

// Ends the engine while the data folders and the fake device still exist.
BattleFixture::~BattleFixture() { engine_.reset(); }

GameManager& BattleFixture::match() { return *GameManager::instance; }
MapGenerator& BattleFixture::map() { return *MapGenerator::instance; }

// Skips a tank already marked for destruction. The one returned may still be inactive, hence the
// extra isActiveAndEnabled test in UntilPlayer.
PlayeMovement* BattleFixture::player() {
    for (PlayeMovement* p : engine::FindObjectsOfType<PlayeMovement>(true))
        if (!p->gameObject().isDestroying()) return p;
    return nullptr;
}

// Waits with RunUntil's default of 5 seconds, which is 300 frames, and throws rather than
// dereference null when no tank exists by then.
PlayeMovement& BattleFixture::UntilPlayer() {
    RunUntil([&] { return player() && player()->isActiveAndEnabled(); });
    PlayeMovement* p = player();
    if (!p) throw std::runtime_error("the player's tank never came");
    t().Frame();
    return *p;
}

void BattleFixture::Key(engine::KeyCode key, bool down) {
    engine::InputEvent e{};
    e.type = down ? engine::InputEvent::Type::KeyDown : engine::InputEvent::Type::KeyUp;
    e.key = key;
    t().engine().Inject(e);
}

// Coroutines are stopped first, since a move still under way could shift the tank again after it
// is placed. A stopped coroutine can't clear isMoving either, so that is done by hand.
void BattleFixture::Place(PlayeMovement& tank, engine::Vector3 vertex) {
    tank.StopAllCoroutines();
    tank.isMoving = false;
    tank.transform().SetPosition(vertex);
    tank.LookAtDirection(TargetDirection::Up);
}

// Clears the cell on all five layers before setting a tile, so it never keeps an old tile under
// the new one. Code 0, like any code without a case, just leaves it empty.
void BattleFixture::Paint(engine::Vector2Int cell, int code) {
    MapGenerator& m = map();
    for (auto* layer :
         {&m.BrickTilemap, &m.SteelTilemap, &m.GrassTilemap, &m.WaterTilemap, &m.BoundaryTilemap})
        if (*layer) (*layer)->ClearTile(cell);
    switch (code) {
        case MapGenerator::kBrick:
            m.BrickTilemap->SetTile(cell, m.BrickTile);
            break;
        case MapGenerator::kSteel:
            m.SteelTilemap->SetTile(cell, m.SteelTile);
            break;
        case MapGenerator::kGrass:
            m.GrassTilemap->SetTile(cell, m.GrassTile);
            break;
        case MapGenerator::kWater:
            m.WaterTilemap->SetTile(cell, m.WaterTile);
            break;
        case kBoundaryCode:
            m.BoundaryTilemap->SetTile(cell, m.BoundaryTile);
            break;
        default:
            break;
    }
}

// Compares tile pointers layer by layer, and the first match wins, steel before brick. The
// boundary layer is not consulted, so a cell painted with 9 reads as kEmpty.
int BattleFixture::CodeAt(engine::Vector2Int cell) {
    MapGenerator& m = map();
    if (m.SteelTilemap->GetTile(cell) == m.SteelTile.get()) return MapGenerator::kSteel;
    if (m.BrickTilemap->GetTile(cell) == m.BrickTile.get()) return MapGenerator::kBrick;
    if (m.WaterTilemap->GetTile(cell) == m.WaterTile.get()) return MapGenerator::kWater;
    if (m.GrassTilemap->GetTile(cell) == m.GrassTile.get()) return MapGenerator::kGrass;
    return MapGenerator::kEmpty;
}

}  // namespace vexmoor::test
