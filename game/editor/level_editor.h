#pragma once
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Sprite.h"
#include "game/data/JsonValue.h"

namespace engine {
class Dropdown;
class GameObject;
class InputField;
class Text;
class Transform;
}  // namespace engine

namespace vexmoor {

class Cell;
class DraggableTile;
class levelTanks;

// The level editor: a 26 × 26 grid of cells to paint a stage's layout, its four enemy counts and spawn
// order, saving into the writable copy of the roster file and a test run of the stage in the battle scene.
class level_editor : public engine::Component {
public:
    static constexpr int kGridSize = 26;
    static constexpr int kCellCount = kGridSize * kGridSize;
    static constexpr int kKinds = 4;
    static constexpr const char* kRosterName = "TankLevels";
    static constexpr const char* kRosterFileName = "TankLevels.json";
    static constexpr const char* kIdLabel = "Level ID:";
    static constexpr const char* kStartCount = "1";

    // Makes one cell object (with its Cell, Image and tag) under the parent.
    std::function<engine::GameObject&(engine::Transform& parent)> cell_prefab;
    engine::Ref<engine::Transform> grid;                        // where the cells go
    float cellSize = 20;                                        // canvas units between neighbouring cells
    std::vector<std::shared_ptr<const engine::Sprite>> images;  // cell pictures by tile code

    std::array<engine::Ref<Cell>, kCellCount + 1> cells{};  // 1 to 676 in creation order; 0 stays empty
    int counter = 0;
    std::string levelId = "1";
    std::string order, filePath;  // not used
    engine::Ref<engine::InputField> level_id_textfield, order_object;
    engine::Ref<engine::Text> level_id_text;
    engine::Ref<engine::Text> tank0, tank1, tank2, tank3;
    std::array<engine::Ref<engine::Text>, kKinds> tanksObjectsText{};
    std::array<engine::Ref<levelTanks>, kKinds> tanksObjects{};
    engine::Ref<engine::GameObject> errorobj;
    engine::Ref<engine::Text> errorText;   // the warning's line
    engine::Ref<engine::Text> pathText;    // the object named "path"
    engine::Ref<engine::Text> statusText;  // what the last save did
    engine::Ref<engine::Dropdown> LevelTypeDropDown;
    std::string levelType;
    JsonDocument result;
    engine::Ref<DraggableTile> brush;

    void Start() override;

    // The save button. False when nothing was written (a refused spawn order or a write error, both
    // shown on screen).
    bool SaveLevel();
    // The play button: opens the stage of the typed id in the battle scene. False (shown on screen)
    // when the id is not a decimal integer; nothing is changed then.
    bool LoadLevel();
    void clear();
    void changeLevelType();
    void setLast(int tile);

    // The layout as the cells hold it, in file order.
    std::vector<int> Layout() const;
    static std::string SavePath();

private:
    void LoadStage();
    void CreateCells(const std::vector<int>& layout);
    void ShowError(const std::string& message);
    void HideError();
    void ShowStatus(const std::string& message);
};

}  // namespace vexmoor
