#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/device/DeviceFakes.h"
#include "engine/input/InputEvent.h"
#include "support/DataFixture.h"
#include "support/TestEngine.h"

namespace engine {
class GameObject;
}

namespace vexmoor {
class GameManager;
class MapGenerator;
class PlayeMovement;
}  // namespace vexmoor

namespace vexmoor::test {

// Layout codes by cell, for a hand-drawn stage.
using CellCodes = std::map<engine::Vector2Int, int>;

// The layout index of a battlefield cell: the top row first, each row from x = -14.
inline int LayoutIndexOf(engine::Vector2Int c) { return (11 - c.y) * 26 + (c.x + 14); }

// The battle scene "TankScene" loaded over a blank start-up scene (build index 0, standing in for the menu),
// on a stage whose roster record "1" has the given cells and the usual Eagle ring of bricks. The device's
// services are fakes, so vibration pulses can be read.
class BattleFixture {
public:
    // `beforeLoad` runs on the new engine before the battle scene loads (co-op tests join a room there);
    // `developer` runs it as with --dev; `platform` replaces the headless backend (a window on SDL's dummy
    // driver).
    explicit BattleFixture(const CellCodes& cells = {}, bool withEagleRing = true, int level = 1,
                           const char* levelType = "campaign",
                           const std::function<void(TestEngine&)>& beforeLoad = {}, bool developer = false,
                           std::unique_ptr<engine::Platform> platform = nullptr);
    ~BattleFixture();

    TestEngine& t() { return *engine_; }
    GameManager& match();
    MapGenerator& map();
    PlayeMovement* player();  // the live player's tank, or null

    // Runs until the player's tank has dropped in and steers (at most a few seconds).
    PlayeMovement& UntilPlayer();
    // Runs frames until the condition holds or `seconds` pass; whether it held.
    template <typename F>
    bool RunUntil(F&& condition, double seconds = 5) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            if (condition()) return true;
            t().Frame();
        }
        return condition();
    }

    void Key(engine::KeyCode key, bool down);
    // Puts the player's tank on a vertex, facing up, between steps.
    void Place(PlayeMovement& tank, engine::Vector3 vertex);
    // Paints one cell of a layer by layout code (1 brick, 2 steel, 3 grass, 4 water, 9 boundary, 0 clears).
    void Paint(engine::Vector2Int cell, int code);
    int CodeAt(engine::Vector2Int cell);  // as the snapshot shows it

    DataFixture data;
    engine::FakeDevice device;

private:
    std::unique_ptr<TestEngine> engine_;
};

}  // namespace vexmoor::test
