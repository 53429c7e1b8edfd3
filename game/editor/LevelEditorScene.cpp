/*
 * Builds the level editor's screen in code: camera, canvas, the painting grid on the left and a
 * column of controls on the right. The level_editor component on the canvas is the hub: the
 * builder stores the widgets it needs in its fields, and button clicks call back into its methods.
 * Painting goes through a separate brush component on the grid object, which the editor also
 * holds. Nothing here creates the cells; the editor receives a factory for them.
 */
#include "game/editor/LevelEditorScene.h"

#include <array>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UIBuilder.h"
#include "game/editor/Cell.h"
#include "game/editor/DraggableTile.h"
#include "game/editor/levelTanks.h"
#include "game/editor/level_editor.h"
#include "game/scenes/BattleSprites.h"
#include "game/scenes/UiPalette.h"
#include "game/screens/ClickSound.h"

namespace vexmoor {

using engine::GameObject;
using engine::Vector2;
using engine::ui::Placement;

namespace {

constexpr engine::Color kBackground = palette::kNight;
constexpr engine::Color kLabelColour = palette::kWhite;
constexpr engine::Color kWarningColour = palette::kWarningRed;
constexpr float kCellSize = 36;  // canvas units; the grid is 936 square
constexpr float kCellGap = 2;    // so cells read as a grid
// Positions grow to the right and upwards, so the 936-unit grid runs from x -920 to 16 and from y
// 500 down to -436.
constexpr Vector2 kGridTopLeft{-920, 500};
constexpr float kPanelX = 440;  // centre of the controls' column
constexpr int kLabelFont = 32;
constexpr int kSmallFont = 22;

// Tile codes in picture order: empty, brick, steel, grass, water.
constexpr std::array<const char*, 5> kTilePictures{"tiles/ground", "tiles/brick", "tiles/steel",
                                                   "tiles/grass", "tiles/water_0"};
// Indexed by tank kind in the loop that builds the count rows. If kKinds grew without a new name,
// the extra entry would be null and could not be made into a string.
constexpr std::array<const char*, level_editor::kKinds> kKindNames{"Grunt", "Runner", "Sly", "Brawler"};
// The drop-down's first entry is the one the game reads.
const std::vector<std::string> kModeWords{"campaign", "Co-Op"};

// Uses the corner (0, 1), the top left, for all three reference points, so a cell can be placed by
// its offset from the grid's corner.
Placement TopLeft(Vector2 position, Vector2 size) { return {position, size, {0, 1}, {0, 1}, {0, 1}}; }

engine::Text& Label(engine::Transform& parent, const std::string& name, const std::string& text, Vector2 at,
                    Vector2 size, int font = kLabelFont) {
    auto& label = engine::ui::CreateText(parent, name, text, Placement::At(at, size), font);
    label.color = kLabelColour;
    return label;
}

// Takes any callable and forwards it into the click listener. Callers capture references and small
// values by copy, because the listener outlives the builder's local variables.
template <typename F>
engine::Button& Button(engine::Transform& parent, const std::string& name, const std::string& text,
                       Vector2 at, Vector2 size, F&& onClick) {
    auto& button = engine::ui::CreateButton(parent, name, text, Placement::At(at, size));
    button.onClick.AddListener(std::forward<F>(onClick));
    return button;
}

}  // namespace

void BuildLevelEditorScene(engine::Scene& scene) {
    ClickSound::Install(scene);
    auto& camera = scene.CreateGameObject("Main Camera");
    camera.SetTag("MainCamera");
    camera.AddComponent<engine::Camera>().backgroundColor = kBackground;

    auto& canvas = engine::ui::CreateCanvas(scene, "Canvas");
    auto& root = canvas.transform();
    auto& editor = canvas.AddComponent<level_editor>();
    engine::Ref<level_editor> self(&editor);
    // Wraps a level_editor method as a click handler. The reference is looked up at each click, so
    // a click after the editor is gone does nothing.
    auto call = [self](auto method) {
        return [self, method] {
            if (level_editor* e = self.get()) (e->*method)();
        };
    };

    // One list serves both the editor's images and the palette faces. A picture's index is its
    // tile code, so reordering kTilePictures would change what each code looks like.
    std::vector<std::shared_ptr<const engine::Sprite>> pictures;
    for (const char* name : kTilePictures)
        pictures.push_back(BattleSprite(name));
    editor.images = pictures;
    editor.cellSize = kCellSize;

    // The grid: painting is handled by the object the cells sit in.
    auto& gridObject = engine::ui::CreateImage(
        root, "ChildCanvas",
        Placement{kGridTopLeft + Vector2{kCellSize * 13, -kCellSize * 13},
                  {kCellSize * level_editor::kGridSize, kCellSize * level_editor::kGridSize}},
        engine::Color::FromRGBA(0x000000ff));
    auto& brush = gridObject.gameObject().AddComponent<DraggableTile>();
    editor.brush = &brush;
    editor.grid = &gridObject.transform();
    // Makes one cell, 34 units wide so that a gap of 2 shows the black backing. Its position, row,
    // column, pictures and brush are left at their defaults here.
    editor.cell_prefab = [](engine::Transform& parent) -> GameObject& {
        auto& image = engine::ui::CreateImage(parent, "cell",
                                              TopLeft({}, {kCellSize - kCellGap, kCellSize - kCellGap}));
        // The brush skips whatever lacks this tag when it looks for the cell under a touch.
        image.gameObject().SetTag(Cell::kTag);
        image.gameObject().AddComponent<Cell>().image = &image;
        return image.gameObject();
    };

    auto& column = engine::ui::CreateObject(root, "Controls", Placement::At({kPanelX, 0}, {880, 1080}));
    auto& panel = column.transform();
    Label(panel, "Title", "LEVEL EDITOR", {0, 490}, {800, 70}, 48);

    editor.level_id_text = &Label(panel, "level_id_text", level_editor::kIdLabel, {-220, 410}, {360, 60});
    editor.level_id_textfield = &engine::ui::CreateInputField(panel, "level_id_textfield",
                                                              Placement::At({200, 410}, {380, 70}), "id");
    editor.LevelTypeDropDown = &engine::ui::CreateDropdown(panel, "LevelTypeDropDown",
                                                           Placement::At({0, 320}, {500, 70}), kModeWords);
    // The listener drops the chosen index, since changeLevelType takes no argument.
    editor.LevelTypeDropDown->onValueChanged.AddListener([self](int) {
        if (level_editor* e = self.get()) e->changeLevelType();
    });

    // Pointers to the editor's four separate text fields let the loop below fill them by index.
    const std::array<engine::Ref<engine::Text>*, level_editor::kKinds> countTexts{
        &editor.tank0, &editor.tank1, &editor.tank2, &editor.tank3};
    for (int k = 0; k < level_editor::kKinds; ++k) {
        // Rows lie 85 units apart, at 230, 145, 60 and -25; the spawn order row at -110 continues
        // the same step.
        const float y = 230 - 85 * static_cast<float>(k);
        Label(panel, std::string(kKindNames[k]) + "Label", kKindNames[k], {-260, y}, {280, 60});
        auto& widgetObject =
            engine::ui::CreateObject(panel, "tank" + std::to_string(k), Placement::At({60, y}, {320, 70}));
        auto& count = Label(widgetObject.transform(), "Count", level_editor::kStartCount, {}, {100, 60});
        auto& widget = widgetObject.AddComponent<levelTanks>();
        // The same text is given to the widget and to the editor's tank field, so both refer to a
        // single count on screen.
        widget.countText = &count;
        engine::Ref<levelTanks> w(&widget);
        // The handlers capture a reference to this row's own widget, so each pair of buttons
        // changes only its row. At 110 units either side and 80 wide, they stay clear of the
        // 100-unit count between them.
        Button(widgetObject.transform(), "Minus", "-", {-110, 0}, {80, 70}, [w] {
            if (levelTanks* t = w.get()) t->decreaseCount();
        });
        Button(widgetObject.transform(), "Plus", "+", {110, 0}, {80, 70}, [w] {
            if (levelTanks* t = w.get()) t->increaseCount();
        });
        editor.tanksObjects[static_cast<std::size_t>(k)] = &widget;
        *countTexts[static_cast<std::size_t>(k)] = &count;
    }

    Label(panel, "OrderLabel", "Spawn order", {-260, -110}, {280, 60});
    editor.order_object =
        &engine::ui::CreateInputField(panel, "order_object", Placement::At({100, -110}, {440, 70}), "0123");

    // The palette: a brush per tile code, and whether a paint uses it or steps the cell's code.
    for (std::size_t code = 0; code < kTilePictures.size(); ++code) {
        // Centres go from -300 to 140 in steps of 110, leaving 20 units between buttons 90 wide.
        // The code is captured by value, so each button keeps its own number after the loop moves
        // on.
        auto& tile = Button(panel, "Tile" + std::to_string(code), "",
                            {-300 + 110 * static_cast<float>(code), -210}, {90, 90}, [self, code] {
                                if (level_editor* e = self.get()) e->setLast(static_cast<int>(code));
                            });
        if (auto* face = tile.GetComponent<engine::Image>()) face->SetSprite(pictures[code]);
    }
    // The brush reads this toggle itself when it paints, so no listener is attached.
    brush.last_selected =
        &engine::ui::CreateToggle(panel, "last_selected", Placement::At({-300, -300}, {60, 60}), true);
    Label(panel, "last_selectedLabel", "paint with the chosen tile (off: step the cell's tile)", {110, -300},
          {700, 60}, kSmallFont);

    Button(panel, "SaveButton", "SAVE", {-260, -390}, {220, 80}, call(&level_editor::SaveLevel));
    Button(panel, "PlayButton", "PLAY", {0, -390}, {220, 80}, call(&level_editor::LoadLevel));
    Button(panel, "ClearButton", "CLEAR", {260, -390}, {220, 80}, call(&level_editor::clear));

    editor.statusText = &Label(panel, "SaveStatus", "", {0, -460}, {860, 50}, kSmallFont);
    editor.pathText = &Label(panel, "path", "", {0, -510}, {860, 40}, kSmallFont);

    // Centred under the grid: at y -490 and 80 high its top edge is at -450, which is 14 units
    // below the last row.
    auto& warning = engine::ui::CreateImage(
        root, "errorobj",
        Placement::At({kGridTopLeft.x + kCellSize * 13, -490}, {kCellSize * level_editor::kGridSize, 80}),
        kWarningColour);
    editor.errorText = &Label(warning.transform(), "errorText", "", {}, {900, 70}, 28);
    editor.errorobj = warning.gameObject();
    // Hidden from the start; the editor keeps both the strip and its text, so it can fill in a
    // message and show it later.
    warning.gameObject().SetActive(false);
}

}  // namespace vexmoor
