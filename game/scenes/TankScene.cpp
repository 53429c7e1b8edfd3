/*
 * Assembles the whole battle scene in code: camera, sound, battlefield, spawners, gate, pick-up,
 * HUD, touch controls and co-op panels. Everything on the field hangs under one grid object, so
 * the battlefield moves as a unit, while the HUD lives on a separate canvas. The match controller
 * is added late, through a callback, and is then given references to what was built before it. The
 * parts talk through small hooks set here: the map generator passes the stage roster to the enemy
 * director and the end screen, and power-up events go to the match. The hooks find their targets
 * when called, so they do nothing when a target is missing.
 */
#include "game/scenes/TankScene.h"

#include <array>
#include <memory>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/SpriteFlipbook.h"
#include "engine/assets/Resources.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/TilemapCollider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextRenderer.h"
#include "engine/render/Tilemap.h"
#include "engine/render/TilemapRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIBuilder.h"
#include "engine/ui/VirtualButton.h"
#include "engine/ui/VirtualJoystick.h"
#include "game/battlefield/MapGenerator.h"
#include "game/combat/CameraShake.h"
#include "game/combat/Eagle.h"
#include "game/combat/Movement.h"
#include "game/combat/PlayerInfoScript.h"
#include "game/combat/Projectile.h"
#include "game/coop/CoopMatch.h"
#include "game/enemies/AIController.h"
#include "game/enemies/EnemyKinds.h"
#include "game/enemies/Spawner.h"
#include "game/match/BeginGame.h"
#include "game/match/GameManager.h"
#include "game/powerups/PowerUP.h"
#include "game/prefabs/TankPrefabs.h"
#include "game/progress/PlayerProfile.h"
#include "game/scenes/BattleSprites.h"
#include "game/scenes/StageEndScreens.h"
#include "game/scenes/TouchControls.h"
#include "game/scenes/UiPalette.h"
#include "game/screens/ClickSound.h"
#include "game/screens/GateLook.h"
#include "game/screens/LevelEnd.h"
#include "game/screens/LoadNextLevel.h"
#include "game/screens/SoundManager.h"

namespace vexmoor {

using engine::GameObject;
using engine::Vector2;
using engine::ui::Placement;

namespace {

constexpr const char* kBattleMusic = "sounds/music/battle";
// The floating points: bold, a little over a cell tall, over the grass.
constexpr const char* kPointsFont = "fonts/NotoSans-Bold.ttf";
constexpr float kPointsSize = 1.2f;
constexpr int kPointsPixels = 48;
constexpr engine::Color kPointsColour = engine::Color::FromRGBA(0xfff1a6ff);  // pale gold
constexpr int kPointsOrder = 10;
constexpr engine::Color kBackground = palette::kBattleNight;
constexpr engine::Color kHudText = palette::kWhite;
constexpr engine::Color kToastColour = palette::kLightShade;
constexpr engine::Color kInvisible = palette::kClear;
// Half the height of the view. Around a centre of y = -1 it shows -15 to 13. The 2 by 2 base at y
// = -13 reaches down to -14 and a tank spawning at 11 reaches up to 12, which leaves one unit at
// each end for the border.
constexpr float kViewHalfHeight = 14;                // the field and its border
constexpr engine::Vector3 kViewCentre{-1, -1, -10};  // the middle of the bordered field
constexpr engine::Vector3 kPlayerSpawn{-5, -13, 0};
// The enemy spawn points along the top edge, left to right (spawner index 0 to 2).
constexpr std::array<engine::Vector3, 3> kEnemySpawns{{{-13, 11, 0}, {-1, 11, 0}, {11, 11, 0}}};
constexpr engine::Vector3 kEagleCentre{-1, -13, 0};
constexpr engine::Vector3 kGatePosition{-1, 11, 0};
// The border is a ring one cell outside the playable field on every side, so it follows the field
// if MapGenerator's limits change.
constexpr int kBorderMin = MapGenerator::kFieldMin - 1, kBorderMax = MapGenerator::kFieldMax + 1;
constexpr int kHudFont = 48;
constexpr float kPickupSize = 1.6f;  // a tank over the pick-up's vertex touches it
constexpr int kLifeIcons = 3;
constexpr float kStickSize = 280, kKnobSize = 130, kStickRange = 90;
constexpr float kFireSize = 240;
// Three buttons make 405, and with kPadMargin the pad ends 413 from the left edge. That is why the
// pad uses its own small margin and not kSideMargin, which would push it out to 445.
constexpr float kPadButton = 135;  // three across fit beside the field on a 16:9 screen
constexpr float kSideMargin = 40;
constexpr float kPadMargin = 8;
constexpr float kSideTextWidth = 340;  // the left HUD column stays clear of the field on 16:9

// One immutable tile is shared by every cell that uses it, so changing a tile's look changes all
// its cells. White means the sprite is drawn untinted.
std::shared_ptr<const engine::Tile> MakeTile(const char* name, const char* sprite) {
    return std::make_shared<const engine::Tile>(
        engine::Tile{name, BattleSprite(sprite), engine::Color::white()});
}

// Water ripples through its four pictures, slowly enough to read as a pool, not a flicker.
std::shared_ptr<const engine::Tile> WaterTile() {
    // Built as a mutable tile because the frames are appended afterwards, then returned as const
    // like the others. The still sprite is also the first frame, so the picture does not jump when
    // the animation starts.
    auto water = std::make_shared<engine::Tile>(
        engine::Tile{"Water", BattleSprite("tiles/water_0"), engine::Color::white()});
    for (const char* frame : {"tiles/water_0", "tiles/water_1", "tiles/water_2", "tiles/water_3"})
        water->frames.push_back(BattleSprite(frame));
    // Four frames at 2 a second make a cycle of two seconds.
    water->framesPerSecond = 2;
    return water;
}

// Builds a controller with bool parameters and nothing else, so the Animator serves as a set of
// named switches. The pictures are driven separately, by flipbooks and scripts. Each call makes a
// new controller.
std::shared_ptr<const engine::AnimatorController> Flags(std::initializer_list<const char*> bools) {
    auto c = std::make_shared<engine::AnimatorController>();
    for (const char* b : bools)
        c->AddBool(b);
    return c;
}

// Creates one tilemap under the grid, so that it moves with the battlefield. A null tag leaves the
// object untagged, and a collider is added only on request. The order decides what is drawn over
// what within one sorting layer: ground at -1 is lowest and steel at 3 highest.
engine::Tilemap& Layer(engine::Scene& scene, GameObject& grid, const char* name, const char* tag,
                       bool collides, int order, const char* sortingLayer = "Field") {
    GameObject& go = scene.CreateGameObject(name, &grid.transform());
    if (tag) go.SetTag(tag);
    auto& map = go.AddComponent<engine::Tilemap>();
    auto& r = go.AddComponent<engine::TilemapRenderer>();
    r.sortingLayerName = sortingLayer;
    r.sortingOrder = order;
    if (collides) go.AddComponent<engine::TilemapCollider2D>();
    return map;
}

// Same as engine::ui::CreateText but in the HUD colour, and it takes a full placement because HUD
// texts are anchored to different corners.
engine::Text& HudText(engine::Transform& parent, const char* name, const char* text, const Placement& at,
                      int size = kHudFont) {
    auto& t = engine::ui::CreateText(parent, name, text, at, size);
    t.color = kHudText;
    return t;
}

// Using one point for both anchors keeps the size fixed, whatever the screen size, and the centred
// pivot makes the position that of the middle. With anchor {1, 1}, position {-300, -70} and size
// 64, the middle is 300 left of and 70 below the top right corner.
Placement Anchored(Vector2 anchor, Vector2 position, Vector2 size) {
    Placement p{position, size, anchor, anchor, {0.5f, 0.5f}};
    return p;
}

// The floating points' template: kept hidden; every score shows a copy of it where it was made.
GameObject& PointsLabel(engine::Scene& scene) {
    GameObject& label = scene.CreateGameObject("explosion_text");
    auto& text = label.AddComponent<engine::TextRenderer>();
    text.text = "0";
    text.font = kPointsFont;
    text.characterSize = kPointsSize;
    text.fontPixels = kPointsPixels;
    text.color = kPointsColour;
    // Grass is in the same layer at order 0, so order 10 keeps the points readable above it.
    text.sortingLayerName = "Cover";
    text.sortingOrder = kPointsOrder;
    label.SetActive(false);
    return label;
}

// Five frames at 10 a second: the blast lasts half a second and plays once.
constexpr int kBlastFrames = 5;  // the base's big explosion
constexpr float kBlastFps = 10;

// The spawn point's warning: the shipped sparkle, turning while the point is about to make a tank.
constexpr int kSparkleFrames = 4;
// Four frames at 10 a second make one turn every 0.4 seconds, repeated for as long as the sparkle
// is active.
constexpr float kSparkleFps = 10;

// The sparkle is a child of the spawn point, so it follows the sliding grid. It starts hidden and
// is handed to the spawner, which decides when it shows.
void AddSparkle(engine::Scene& scene, GameObject& point, Spawner& spawner) {
    GameObject& sparkle = scene.CreateGameObject("Sparkle", &point.transform());
    auto& r = sparkle.AddComponent<engine::SpriteRenderer>();
    r.sortingLayerName = "Tanks";
    // Animate returns the flipbook it adds, and its first frame is put on the renderer at once, so
    // the sparkle has a picture before the flipbook has taken a step.
    r.SetSprite(Animate(sparkle, "fx/spawn", kSparkleFrames, kSparkleFps, true).frames.front());
    sparkle.SetActive(false);
    spawner.Sparkle = &sparkle;
}

}  // namespace

// The ordinary battle: the shared scene with a plain GameManager. A caller that needs another
// controller passes its own callback to BuildBattleScene and can use the returned parts, which are
// ignored here.
void BuildTankScene(engine::Scene& scene) {
    BuildBattleScene(scene,
                     [](GameObject& object) -> GameManager& { return object.AddComponent<GameManager>(); });
}

// The order matters in several places: sorting layers before the renderers that name them, the
// grid before its children, and the controller before the end screens that write into it. The
// returned pointers belong to the scene and are valid only while its objects live.
BattleSceneParts BuildBattleScene(engine::Scene& scene, const AddMatchController& addController) {
    SetUpBattleLayers();
    // Listed from back to front, so tanks are drawn over bricks and grass over tanks. A
    // sortingLayerName used below has to be one of these four.
    engine::Engine::current().rendering().SetSortingLayers({"Default", "Field", "Tanks", "Cover"});

    auto& camera = scene.CreateGameObject("Main Camera");
    camera.SetTag("MainCamera");
    camera.transform().SetPosition(kViewCentre);
    auto& cam = camera.AddComponent<engine::Camera>();
    cam.backgroundColor = kBackground;
    cam.orthographicSize = kViewHalfHeight;
    camera.AddComponent<CameraShake>();
    ClickSound::Install(scene);
    SoundManager::Create(scene);
    // The battle's music; the match switches it with the music setting and pauses it with the game.
    auto& music = scene.CreateGameObject("BackgroundMusic");
    auto& musicSource = music.AddComponent<engine::AudioSource>();
    musicSource.clip = engine::Resources::LoadAudioClip(kBattleMusic);
    musicSource.loop = true;
    // The clip is only loaded and set to loop here. Starting it is left to the match, which
    // receives this object as BackgroundMusic.
    musicSource.playOnAwake = false;
    musicSource.bus = engine::AudioMixer::Bus::Music;

    // The battlefield root slides in from above at every stage start.
    GameObject& grid = scene.CreateGameObject("Grid_");
    // The grid starts at its parked height, so for now world positions on the field are off by
    // that much. Children are placed with local positions, which stay correct while the grid
    // slides.
    grid.transform().SetLocalPosition({0, GameManager::kParkedHeight, 0});
    auto& boundary = Layer(scene, grid, "Boundary", "Boundary", true, 0);
    auto& ground = Layer(scene, grid, "Ground", nullptr, false, -1);
    auto& water = Layer(scene, grid, "Water", nullptr, false, 1);
    // Water and grass share this layer, and neither map gets a collider, so nothing touches them
    // through physics.
    water.gameObject().SetLayer(Projectile::kWaterLayer);
    auto& brick = Layer(scene, grid, "Brick", "Brick", true, 2);
    auto& steel = Layer(scene, grid, "Steel", "Steel", true, 3);
    auto& grass = Layer(scene, grid, "Grass", nullptr, false, 0, "Cover");
    grass.gameObject().SetLayer(Projectile::kWaterLayer);

    auto& generator = scene.CreateGameObject("MapGenerator").AddComponent<MapGenerator>();
    generator.BoundaryTilemap = boundary;
    generator.GroundTilemap = ground;
    generator.BrickTilemap = brick;
    generator.SteelTilemap = steel;
    generator.WaterTilemap = water;
    generator.GrassTilemap = grass;
    generator.BoundaryTile = MakeTile("Boundary", "tiles/border");
    generator.GroundTile = MakeTile("Ground", "tiles/ground");
    generator.BrickTile = MakeTile("Brick", "tiles/brick");
    generator.SteelTile = MakeTile("Steel", "tiles/steel");
    generator.WaterTile = WaterTile();
    generator.GrassTile = MakeTile("Grass", "tiles/grass");
    // Walks the whole square but sets only cells on its outer edge; both limits are included, so
    // the corners are filled too. This is the only tilemap filled here: the other five are still
    // empty when this function returns.
    for (int x = kBorderMin; x <= kBorderMax; ++x)
        for (int y = kBorderMin; y <= kBorderMax; ++y)
            if (x == kBorderMin || x == kBorderMax || y == kBorderMin || y == kBorderMax)
                boundary.SetTile({x, y}, generator.BoundaryTile);

    // The base is centred in the bottom row. Its 2 by 2 box covers x from -2 to 0 and y from -14
    // to -12 in grid coordinates.
    GameObject& eagle = scene.CreateGameObject("Eagle", &grid.transform());
    eagle.transform().SetLocalPosition(kEagleCentre);
    auto& eagleSprite = eagle.AddComponent<engine::SpriteRenderer>();
    eagleSprite.SetSprite(BattleSprite("base/eagle"));
    eagleSprite.sortingLayerName = "Tanks";
    eagle.AddComponent<engine::BoxCollider2D>().size = {2, 2};
    eagle.AddComponent<engine::Animator>().controller = Flags({"isDestroyed"});
    auto& base = eagle.AddComponent<Eagle>();
    GameObject& blast = scene.CreateGameObject("Blast", &eagle.transform());
    auto& blastSprite = blast.AddComponent<engine::SpriteRenderer>();
    blastSprite.sortingLayerName = "Cover";
    // Plays once, since the last argument is false, and hideWhenDone then takes the blast away. It
    // starts inactive, and Eagle holds it as Blast so that it can be shown when needed. Being in
    // the Cover layer puts it over the base and the tanks.
    auto& blastRun = Animate(blast, "fx/big_explosion", kBlastFrames, kBlastFps, false);
    blastRun.hideWhenDone = true;
    blastSprite.SetSprite(blastRun.frames.front());
    blast.SetActive(false);
    base.Blast = &blast;

    GameObject& spawn = scene.CreateGameObject("PlayerSpawnPoint", &grid.transform());
    spawn.transform().SetLocalPosition(kPlayerSpawn);
    spawn.AddComponent<engine::Animator>().controller = Flags({Spawner::kSpawningFlag});
    // The player's point uses the same Spawner as the enemies but needs just one prefab, stored in
    // SmallTank; the other tank names stay unset.
    auto& spawner = spawn.AddComponent<Spawner>();
    spawner.isPlayer = true;
    spawner.SmallTank = kPlayerTankPrefab;
    AddSparkle(scene, spawn, spawner);

    auto& director = scene.CreateGameObject("AIController").AddComponent<AIController>();
    // The points are added from left to right, so an index in EnemySpawnPoints matches the index
    // in kEnemySpawns and the number in the object's name.
    for (std::size_t i = 0; i < kEnemySpawns.size(); ++i) {
        GameObject& point = scene.CreateGameObject("EnemySpawnPoint_" + std::to_string(i), &grid.transform());
        point.transform().SetLocalPosition(kEnemySpawns[i]);
        point.AddComponent<engine::Animator>().controller = Flags({Spawner::kSpawningFlag});
        auto& enemySpawner = point.AddComponent<Spawner>();
        AddSparkle(scene, point, enemySpawner);
        // Every enemy point is given all four kinds, so any of them can make any tank. The names
        // come from the KindOf table, which keeps them in one place.
        enemySpawner.SmallTank = std::string(KindOf(TankType::SmallTank).prefab);
        enemySpawner.FastTank = std::string(KindOf(TankType::FastTank).prefab);
        enemySpawner.BigTank = std::string(KindOf(TankType::BigTank).prefab);
        enemySpawner.ArmoredTank = std::string(KindOf(TankType::ArmoredTank).prefab);
        // The cells a tank covers at this point are worked out from the constant and not from the
        // transform: the grid is still parked, and a world position would name cells off the
        // field.
        for (engine::Vector2Int cell : Movement::Footprint(kEnemySpawns[i]))
            enemySpawner.SpawnPointLocation.push_back(cell);
        director.EnemySpawnPoints.emplace_back(&point);
    }
    // Called when the generator has a stage's roster. The director and the end screen are checked
    // separately, so one being absent does not keep the other from getting it.
    generator.onRosterReady = [](const StageRoster& roster) {
        if (AIController* d = AIController::instance.get()) d->SetRoster(roster);
        if (LevelEnd* end = LevelEnd::instance.get()) end->ShowRows(roster);
    };
    generator.onShovelPowerChanged = [](bool on) {
        if (GameManager* match = GameManager::instance.get()) match->isShovelPowerActive = on;
    };
    // This hook is shared by all controllers and outlives the scene, so the lambda captures
    // nothing and finds the match when called. Building another battle simply assigns it again.
    AIController::ActivatePowerUp() = [](engine::Vector2Int cell) {
        if (GameManager* match = GameManager::instance.get()) match->ActivatePowerUp(cell);
    };

    GameObject& gate = scene.CreateGameObject("Gate", &grid.transform());
    gate.transform().SetLocalPosition(kGatePosition);
    gate.AddComponent<engine::SpriteRenderer>().SetSprite(BattleSprite("base/gate_0"));
    // As a trigger the gate reports contact without blocking, so a tank can drive into it. It
    // stands at the same spot as the middle enemy spawn point, (-1, 11).
    auto& gateTrigger = gate.AddComponent<engine::BoxCollider2D>();
    gateTrigger.size = {2, 2};
    gateTrigger.isTrigger = true;
    gate.AddComponent<engine::Animator>().controller = Flags({GateLook::kOpenFlag});
    // The flipbook does not loop, so the gate stops on its last picture. The frame count, the
    // speed and the flag name all come from GateLook, which keeps the script and this set-up in
    // agreement.
    Animate(gate, "base/gate", GateLook::kFrames, GateLook::kFps, false);
    gate.AddComponent<GateLook>();
    gate.AddComponent<LoadNextLevel>();

    // The one power-up pick-up, parked off the field until a marked enemy falls.
    GameObject& pickup = scene.CreateGameObject("PowerUp", &grid.transform());
    // This is a world position, unlike the local ones given to the other grid children. It is
    // turned into a local offset while the grid is still parked, so the result depends on the grid
    // having been placed first.
    pickup.transform().SetPosition(GameManager::kPowerupParking);
    auto& pickupSprite = pickup.AddComponent<engine::SpriteRenderer>();
    pickupSprite.sortingLayerName = "Tanks";
    auto& pickupTrigger = pickup.AddComponent<engine::BoxCollider2D>();
    pickupTrigger.size = {kPickupSize, kPickupSize};
    pickupTrigger.isTrigger = true;
    auto& powerUp = pickup.AddComponent<PowerUP>();
    // The list is read by position: grenade is 0, shield 1, shovel 2, star 3, life 4, timer 5 and
    // key 6. Add new pictures at the end, or every later index shifts.
    powerUp.PowerUpImages = {BattleSprite("powerups/grenade"), BattleSprite("powerups/shield"),
                             BattleSprite("powerups/shovel"),  BattleSprite("powerups/star"),
                             BattleSprite("powerups/life"),    BattleSprite("powerups/timer"),
                             BattleSprite("powerups/key")};
    pickup.SetActive(false);

    // The HUD: stage, lives and coins on the left, the enemy reserve on the right, the toast on top.
    auto& canvas = engine::ui::CreateCanvas(scene, "Canvas");
    auto& hud = canvas.transform();
    // The single-player texts and life icons share this one parent, so the match can hide them
    // together through m_PlayerInfoPanel when co-op panels take their place.
    auto& info = engine::ui::CreateObject(hud, "m_PlayerInfoPanel", Placement::Stretch());
    // Half the width is added to the margin because the position is that of the middle: 40 + 170 =
    // 210, so the text box runs from 40 to 380.
    auto& stage = HudText(info.transform(), "StageNumberInGameText", "STAGE",
                          Anchored({0, 1}, {kSideMargin + kSideTextWidth / 2, -70}, {kSideTextWidth, 80}));
    auto& coins = HudText(info.transform(), "PlayerCoinText", "0",
                          Anchored({0, 1}, {kSideMargin + kSideTextWidth / 2, -260}, {kSideTextWidth, 70}));
    std::vector<engine::Ref<engine::Image>> lives;
    // The icons are centred at x = 120, 210 and 300, with 18 between them. They have no picture
    // yet; the match is given the full and the lost one further down.
    for (int i = 0; i < kLifeIcons; ++i) {
        auto& icon = engine::ui::CreateImage(
            info.transform(), "PlayerTankReserveImage_" + std::to_string(i),
            Anchored({0, 1}, {120.0f + 90.0f * static_cast<float>(i), -165}, {72, 72}));
        lives.emplace_back(&icon);
    }
    // Makes one line of the enemy reserve and returns its icon object and its text, both needed by
    // the match and by the returned parts. The lines are 80 apart, more than their height of 70,
    // so they do not touch.
    auto counter = [&](const char* icon, const char* sprite, const char* text, float y) {
        auto& image = engine::ui::CreateImage(hud, icon, Anchored({1, 1}, {-300, y}, {64, 64}));
        image.SetSprite(BattleSprite(sprite));
        auto& label = HudText(hud, text, "X 0", Anchored({1, 1}, {-150, y}, {200, 70}));
        return std::pair<GameObject*, engine::Text*>{&image.gameObject(), &label};
    };
    auto small = counter("SmallTankCounterRef", "ui/counter_grunt", "SmallTankCountText", -70);
    auto fast = counter("FastTankCounterRef", "ui/counter_runner", "FastTankCountText", -150);
    auto big = counter("BigTankCounterRef", "ui/counter_sly", "BigTankCountText", -230);
    auto armored = counter("ArmoredTankCounterRef", "ui/counter_brawler", "ArmoredTankCountText", -310);

    auto& gateLabelPanel =
        engine::ui::CreateObject(hud, "GateLabel", Anchored({0.5f, 1}, {0, -40}, {500, 60}));
    auto& gateLabel = HudText(gateLabelPanel.transform(), "GateNumberText", "", Placement::Stretch(), 40);

    auto& toast = engine::ui::CreateImage(hud, "ToastPanel", Anchored({0.5f, 0.5f}, {0, 200}, {700, 110}),
                                          kToastColour);
    auto& toastText = HudText(toast.transform(), "Convey_Text", "", Placement::Stretch(), 56);
    toast.gameObject().AddComponent<ToastPanel>();
    toast.gameObject().SetActive(false);

    auto& checkpointNumber = engine::ui::CreateObject(hud, "CheckpointNumberPopup", Placement::Stretch());
    auto& checkpointText =
        HudText(checkpointNumber.transform(), "CheckpointNumberText", "", Placement::Stretch());
    checkpointNumber.SetActive(false);

    // Controls: the floating stick in the left thumb's area, the fire button under the right thumb; the
    // d-pad takes the stick's place when the player chose it.
    const bool stickChosen = PlayerProfile::JoystickEnabled();
    // The picture is fully clear but must exist, because it is what catches the thumb. With anchor
    // and pivot both at the bottom left corner, the zone covers 40 to 460 across and 40 to 600 up.
    auto& zoneImage = engine::ui::CreateImage(
        hud, "JoystickZone", Placement{{kSideMargin, kSideMargin}, {420, 560}, {0, 0}, {0, 0}, {0, 0}},
        kInvisible);
    auto& stick =
        engine::ui::CreateJoystick(zoneImage.transform(), "Joystick",
                                   Placement::At({0, -40}, {kStickSize, kStickSize}), kKnobSize, kStickRange);
    // Sign output reports which way each axis points, not how far the knob is pushed.
    stick.axisOutput = engine::VirtualJoystick::AxisOutput::Sign;
    // Presses land on the zone, which brings the stick under the thumb and hands the press on.
    if (auto* base = stick.GetComponent<engine::Image>()) {
        base->SetSprite(BattleSprite("ui/joystick_base"));
        base->raycastTarget = false;
    }
    if (auto* knob = stick.knob.get()) {
        if (auto* image = knob->GetComponent<engine::Image>()) {
            image->SetSprite(BattleSprite("ui/joystick_knob"));
            image->raycastTarget = false;
        }
    }
    auto& zone = zoneImage.gameObject().AddComponent<FloatingJoystickZone>();
    zone.joystick = &stick;
    // Has to equal the position the stick was created with, or the stick would rest in a different
    // place after its first use.
    zone.restPosition = {0, -40};
    // The stick's zone and the pad are both built, but exactly one is active, decided by the
    // profile setting as it was when the scene was built. Both are returned, so a caller can still
    // reach the hidden one.
    zoneImage.gameObject().SetActive(stickChosen);

    auto& pad = engine::ui::CreateObject(
        hud, "DirectionPad",
        Placement{{kPadMargin, kSideMargin}, {3 * kPadButton, 3 * kPadButton}, {0, 0}, {0, 0}, {0, 0}});
    // The offsets are one button length from the pad's middle, which forms a cross within the 405
    // by 405 square and leaves the centre and corners empty.
    const std::array<std::tuple<const char*, TargetDirection, Vector2>, 4> buttons{{
        {"MoveUpButton", TargetDirection::Up, {0, kPadButton}},
        {"MoveDownButton", TargetDirection::Down, {0, -kPadButton}},
        {"MoveLeftButton", TargetDirection::Left, {-kPadButton, 0}},
        {"MoveRightButton", TargetDirection::Right, {kPadButton, 0}},
    }};
    for (const auto& [name, direction, at] : buttons) {
        auto& b = engine::ui::CreateImage(pad.transform(), name, Placement::At(at, {kPadButton, kPadButton}));
        b.SetSprite(BattleSprite("ui/button"));
        b.gameObject().AddComponent<DirectionButton>().direction = direction;
    }
    pad.SetActive(!stickChosen);

    // The middle is 40 + 120 = 160 in from the right and up from the bottom, which leaves the
    // button's edges exactly one margin from the screen's.
    auto& fire =
        engine::ui::CreateVirtualButton(hud, "Fire",
                                        Placement{{-kSideMargin - kFireSize / 2, kSideMargin + kFireSize / 2},
                                                  {kFireSize, kFireSize},
                                                  {1, 0},
                                                  {1, 0},
                                                  {0.5f, 0.5f}});
    if (auto* image = fire.GetComponent<engine::Image>()) image->SetSprite(BattleSprite("ui/fire_button"));

    // The match controller and its references.
    auto& managerObject = scene.CreateGameObject("GameManager");
    // The callback chooses the concrete controller type, and from here on it is used only as a
    // GameManager. It must come before BuildStageEndScreens, which stores its own references in
    // it.
    GameManager& manager = addController(managerObject);
    manager.Grid_ = grid;
    manager.EagleObjRef = eagle;
    manager.PlayerSpawnPoint = spawn;
    manager.Gate = gate;
    manager.GateNumberText = &gateLabel;
    manager.m_PlayerInfoPanel = info;
    manager.StageNumberInGameText = &stage;
    manager.PlayerCoinText = &coins;
    manager.PlayerTankReserveImage = lives;
    manager.PlayerTankImage = BattleSprite("ui/life");
    manager.PlayerTankDestroyedImage = BattleSprite("ui/life_lost");
    // In each pair, first is the icon's object and second the text beside it.
    manager.SmallTankCounterRef = small.first;
    manager.SmallTankCountText = small.second;
    manager.FastTankCounterRef = fast.first;
    manager.FastTankCountText = fast.second;
    manager.BigTankCounterRef = big.first;
    manager.BigTankCountText = big.second;
    manager.ArmoredTankCounterRef = armored.first;
    manager.ArmoredTankCountText = armored.second;
    manager.Convey_Text = &toastText;
    manager.CheckpointNumberPopup = checkpointNumber;
    manager.CheckpointNumberText = &checkpointText;
    manager.PowerupRef = pickup;
    manager.BackgroundMusic = music;
    // Handed over as an inactive object, so a copy must be activated before it can be seen.
    manager.explosion_text = PointsLabel(scene);
    BuildStageEndScreens(scene, hud, manager);

    // Co-op: one panel per player (this device's first), in place of the single-player panel.
    for (std::size_t i = 0; i < manager.m_CoOpPlayerInfoPanel.size(); ++i) {
        // The panels are 250 apart and 230 tall. The first is centred at -160 and covers -45 to
        // -275; the second, at -410, covers -295 to -525.
        const float y = -70.0f - 250.0f * static_cast<float>(i);
        auto& panel = engine::ui::CreateObject(
            hud, "m_CoOpPlayerInfoPanel_" + std::to_string(i),
            Anchored({0, 1}, {kSideMargin + kSideTextWidth / 2, y - 90}, {kSideTextWidth, 230}));
        // Within this loop the name info means the co-op script and hides the outer info, the
        // single-player panel.
        auto& info = panel.AddComponent<PlayerInfoScript>();
        // Tall enough for the widest name a player may type, wrapped onto a second line.
        info.txt_Name = &HudText(panel.transform(), "txt_Name", "",
                                 Anchored({0.5f, 1}, {0, -40}, {kSideTextWidth, 80}), 40);
        info.txt_ScoreValue = &HudText(panel.transform(), "txt_ScoreValue", "0",
                                       Anchored({0.5f, 0}, {0, 30}, {kSideTextWidth, 60}), 40);
        info.m_Avatar =
            &engine::ui::CreateImage(panel.transform(), "m_Avatar", Anchored({0, 0.5f}, {40, 0}, {64, 64}));
        // Smaller and closer than the single-player icons: 56 wide at x = 120, 190 and 260, which
        // leaves 14 between them and fits the 340-wide panel.
        for (int life = 0; life < kLifeIcons; ++life)
            info.PlayerTankReserveImage.emplace_back(&engine::ui::CreateImage(
                panel.transform(), "PlayerTankReserveImage_" + std::to_string(life),
                Anchored({0, 0.5f}, {120.0f + 70.0f * static_cast<float>(life), 0}, {56, 56})));
        // Hidden by default, so a single-player battle never shows these panels unless something
        // activates them.
        panel.SetActive(false);
        manager.m_CoOpPlayerInfoPanel[i] = panel;
    }

    // Co-op: the popup when the game cannot go on, and the match's co-op side (idle in single player).
    auto& lost = engine::ui::CreateImage(hud, "m_DisconnectedPopup", Placement::Stretch(), kToastColour);
    HudText(lost.transform(), "DisconnectedText", "Connection lost",
            Anchored({0.5f, 0.5f}, {0, 120}, {1000, 100}));
    auto& lostPopup = lost.gameObject().AddComponent<DisconnectedPopup>();
    auto& ok =
        engine::ui::CreateButton(lost.transform(), "OkButton", "OK", Placement::At({0, -100}, {420, 120}));
    // The callback holds a weak reference to the popup's script, so a tap after the popup is
    // destroyed finds null and does nothing.
    engine::Ref<DisconnectedPopup> lostRef(&lostPopup);
    ok.onClick.AddListener([lostRef] {
        if (DisconnectedPopup* p = lostRef.get()) p->OkButtonTap();
    });
    lost.gameObject().SetActive(false);
    manager.m_DisconnectedPopup = lost.gameObject();
    // Under the pause button, clear of it and of the fire button.
    manager.Text_Ping = &HudText(hud, "Text_Ping", "", Anchored({1, 1}, {-160, -545}, {280, 90}), 28);
    scene.CreateGameObject("CoopMatch").AddComponent<CoopMatch>();

    auto& begin = scene.CreateGameObject("BeginGame").AddComponent<BeginGame>();
    // BeginGame knows only this hook, not the match. If no GameManager is alive when it fires, no
    // stage starts.
    begin.StartStage = [] {
        if (GameManager* match = GameManager::instance.get()) match->BeginGame();
    };
    // The values are matched to BattleSceneParts by position, so they must stay in the order of
    // its fields. The last list holds eight objects, an icon followed by its text for each of the
    // four enemy kinds.
    return {&manager,
            &canvas,
            &zoneImage.gameObject(),
            &pad,
            &fire.gameObject(),
            {small.first, &small.second->gameObject(), fast.first, &fast.second->gameObject(), big.first,
             &big.second->gameObject(), armored.first, &armored.second->gameObject()}};
}

}  // namespace vexmoor
