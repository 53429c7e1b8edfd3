/*
 * Connects the editor's widgets with the roster document and the battle scene. Start reads the
 * roster into result, and LoadStage fills the widgets and the grid from the record whose id is in
 * StateManager::level_id. SaveLevel goes the other way: it gathers the widgets into an
 * EditedStage, checks it, puts it into result and writes the whole document. LoadLevel does not
 * save; it only passes the typed id on and opens the battle scene.
 */
#include "game/editor/level_editor.h"

#include <algorithm>
#include <charconv>
#include <filesystem>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/platform/AtomicFile.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIBuilder.h"
#include "game/battlefield/TankLevel.h"
#include "game/battlefield/TankLevelManager.h"
#include "game/data/DataFolders.h"
#include "game/data/Util.h"
#include "game/editor/Cell.h"
#include "game/editor/DraggableTile.h"
#include "game/editor/RosterEdit.h"
#include "game/editor/levelTanks.h"
#include "game/match/StateManager.h"
#include "game/progress/PlayerProfile.h"
#include "game/scenes/TankScene.h"

namespace vexmoor {

using engine::Log;

namespace {

// The index is the kind, shared with tanksObjects, so key k fills widget k.
constexpr std::array<const char*, level_editor::kKinds> kCountKeys{
    KeyString::GruntTanks, KeyString::RunnerTanks, KeyString::SlyTanks, KeyString::BrawlerTanks};

// The twelve cells of the top row's three spawn blocks take no paint.
bool IsProtected(int i, int j) {
    // Rows and columns count from 1 here, as in CreateCells. Two rows of six columns make the
    // twelve cells: (2, 14) is protected, (3, 14) is not.
    constexpr std::array<int, 6> kColumns{1, 2, 13, 14, 25, 26};
    return (i == 1 || i == 2) && std::find(kColumns.begin(), kColumns.end(), j) != kColumns.end();
}

// Accepts the text only when all of it is one int: "12" gives 12 and "-3" gives -3, while "",
// "+5", "12a", " 12" and a number too large for int give nullopt.
std::optional<int> DecimalInteger(const std::string& text) {
    int value = 0;
    const char* first = text.data();
    const char* last = first + text.size();
    if (text.empty() || text.front() == '+') return std::nullopt;
    auto [p, error] = std::from_chars(first, last, value);
    if (error != std::errc() || p != last) return std::nullopt;
    return value;
}

void SetText(const engine::Ref<engine::Text>& text, const std::string& value) {
    if (text) text->text = value;
}

}  // namespace

std::string level_editor::SavePath() {
    return (std::filesystem::path(DataFolders::Current().persistentData) / kRosterFileName).string();
}

// The order matters: changeLevelType sets levelType, which LoadStage needs to pick the right
// member of each count object. The text array is filled from tank0 to tank3 here because SaveLevel
// reads the counts through it.
void level_editor::Start() {
    result = Util::LoadFromCacheOrResource(kRosterName).doc;
    if (!result) result = std::make_shared<JsonObject>();
    changeLevelType();
    tanksObjectsText = {tank0, tank1, tank2, tank3};

    const std::string& id = StateManager::level_id;
    if (!id.empty()) {
        SetText(level_id_text, kIdLabel + id);
        if (level_id_textfield) level_id_textfield->SetTextWithoutNotify(id);
    }
    LoadStage();
    SetText(pathText, SavePath());
}

// Takes the first record with the id, which is also the one PutStage replaces, so a save goes back
// to the record that was shown. Both ways out call CreateCells exactly once.
void level_editor::LoadStage() {
    std::vector<int> layout(kCellCount, 0);
    const std::string& id = StateManager::level_id;
    JsonDocument record;
    if (const JsonValue* levels = result->Find(TankLevelManager::kRootKey); levels && levels->isArray()) {
        for (const JsonValue& element : levels->AsArray()->elements) {
            if (!element.isObject()) continue;
            const JsonValue* value = element.AsObject()->Find(KeyString::Id);
            if (value && value->isString() && *value->AsString() == id) {
                record = element.AsObject();
                break;
            }
        }
    }
    if (!record) {
        // A new stage, or an id no record has (a map of the day's, say): an empty grid to start from.
        if (!id.empty()) Log::Info("[level_editor] no stage \"{}\" in the roster; starting empty", id);
        CreateCells(layout);
        return;
    }
    if (const JsonValue* data = record->Find(KeyString::LevelData); data && data->isString())
        layout = LayoutCodes(*data->AsString(), kCellCount);
    if (const JsonValue* spawn = record->Find(KeyString::SpawnOrder);
        spawn && spawn->isString() && order_object)
        order_object->SetTextWithoutNotify(*spawn->AsString());
    for (std::size_t k = 0; k < kCountKeys.size(); ++k) {
        const JsonValue* counts = record->Find(kCountKeys[k]);
        const JsonValue* member =
            counts && counts->isObject() ? counts->AsObject()->Find(levelType) : nullptr;
        std::optional<int> count;
        // Only single values are parsed, so a count written as text and one written as a number
        // are read the same way. Whatever is no integer leaves count empty, and the widget keeps
        // the count it had.
        if (member && !member->isNull() && !member->isArray() && !member->isObject())
            count = DecimalInteger(member->TextForm());
        Log::Debug("[level_editor] {}.{} = {}", kCountKeys[k], levelType,
                   member && count ? member->TextForm() : "(none)");
        if (levelTanks* widget = tanksObjects[k].get()) {
            widget->count = count.value_or(widget->count);
            widget->Show();
        }
    }
    CreateCells(layout);
}

// Makes the cells row by row. The counter is raised before use, so cell (i, j) lands in slot (i -
// 1) * 26 + j and slot 0 stays empty. It is not reset here, so this must run only once per editor:
// a second pass would index past the end of cells.
void level_editor::CreateCells(const std::vector<int>& layout) {
    if (!cell_prefab || !grid) return;
    // Without a stage id the cells keep the tile they were created with, and the layout passed in
    // is not applied.
    const bool loaded = !StateManager::level_id.empty();
    for (int i = 1; i <= kGridSize; ++i) {
        for (int j = 1; j <= kGridSize; ++j) {
            engine::GameObject& object = cell_prefab(*grid);
            object.SetName("cell" + std::to_string(i) + "." + std::to_string(j));
            // Laid out as the battlefield reads: row i from the top, column j from the left.
            engine::ui::RectOf(object).anchoredPosition = {cellSize * static_cast<float>(j - 1),
                                                           -cellSize * static_cast<float>(i - 1)};
            Cell* cell = object.GetComponent<Cell>();
            if (!cell) continue;
            cell->row = i;
            cell->col = j;
            cell->images = images;
            cell->brush = brush;
            // The layout counts from 0 and the slots from 1: row 2, column 3 reads layout[28] and
            // is stored in cells[29].
            if (loaded) cell->last_tile = layout[static_cast<std::size_t>((i - 1) * kGridSize + (j - 1))];
            cell->ShowPicture(cell->last_tile);
            if (IsProtected(i, j)) cell->MakeProtected();
            cells[static_cast<std::size_t>(++counter)] = cell;
        }
    }
}

// Starts at slot 1 and writes 0 for a missing cell, so the result has 676 codes and each one stays
// at its cell's position.
std::vector<int> level_editor::Layout() const {
    std::vector<int> codes;
    codes.reserve(kCellCount);
    for (std::size_t n = 1; n < cells.size(); ++n)
        codes.push_back(cells[n] ? cells[n]->last_tile : 0);
    return codes;
}

// The counts are taken from the displayed texts, not from the widgets' count fields. PutStage
// changes result before the file is written, so after a failed write the stage is still in memory
// and goes out with the next successful save.
bool level_editor::SaveLevel() {
    EditedStage stage;
    stage.layout = LayoutString(Layout());
    stage.id = level_id_textfield ? level_id_textfield->text() : "";
    stage.order = order_object ? order_object->text() : "";
    for (std::size_t k = 0; k < tanksObjectsText.size(); ++k)
        stage.counts[k] = tanksObjectsText[k] ? tanksObjectsText[k]->text : kStartCount;
    stage.levelType = levelType;

    // A stage without an id, or with a spawn order the director could not follow, is refused before
    // anything is written.
    std::optional<std::string> problem = StageIdProblem(stage.id);
    if (!problem) problem = SpawnOrderProblem(stage.order, stage.counts);
    if (problem) {
        ShowError(*problem);
        ShowStatus("Not saved");
        return false;
    }
    HideError();

    const JsonDocument record = PutStage(result, stage);
    levelId = stage.id;
    Log::Debug("[level_editor] saving {}", WriteJson(record));

    const std::string path = SavePath();
    // The error_code overload keeps a folder that cannot be made from throwing; the result of the
    // write below decides whether the save succeeded.
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    // The whole roster is written, not just the new record, so the other stages stay in the file.
    const engine::AtomicFile::Result written = engine::AtomicFile::Write(path, WriteJson(result));
    if (!written.ok) {
        Log::Error("[level_editor] the stage was not saved: {}", written.error);
        ShowError("Not saved: " + written.error);
        ShowStatus("Not saved");
        return false;
    }
    ShowStatus("Saved stage " + stage.id + " to " + path);
    return true;
}

// The id is passed on as typed while the stage number is the parsed value: "07" gives level_id
// "07" and stage number 7.
bool level_editor::LoadLevel() {
    const std::string typed = level_id_textfield ? level_id_textfield->text() : "";
    // Checked before any game-wide state changes, so a bad id leaves later stages alone.
    const std::optional<int> number = DecimalInteger(typed);
    if (!number) {
        ShowError("Level ID must be a whole number, not \"" + typed + "\"");
        return false;
    }
    HideError();
    levelId = typed;
    // Tests the id of the stage used before, so it has to come before level_id is overwritten
    // below.
    if (StateManager::level_id != "0") TankLevelManager::Instance()->Refresh();
    StateManager::is_editor = true;
    StateManager::level_id = levelId;
    PlayerProfile::StageNumber(*number);
    engine::SceneManager::LoadScene(kTankSceneName);
    return true;
}

// Resets only what is on screen. The roster in result, the saved file, levelType and
// StateManager::level_id stay as they are, so nothing is deleted. The texts are set as well as the
// widgets, because SaveLevel reads the texts.
void level_editor::clear() {
    for (const auto& widget : tanksObjects) {
        if (!widget) continue;
        widget->count = 1;
        widget->Show();
    }
    for (const auto& text : tanksObjectsText)
        SetText(text, kStartCount);
    if (order_object) order_object->SetTextWithoutNotify("");
    if (level_id_textfield) level_id_textfield->SetTextWithoutNotify("");
    for (const auto& cell : cells)
        if (cell) cell->clearTile();
}

// Changes only the member that counts are read from and saved to. The counts on screen are not
// reloaded, so the next save writes them under the new mode. Without a dropdown levelType keeps
// its value.
void level_editor::changeLevelType() {
    if (LevelTypeDropDown) levelType = LevelTypeDropDown->captionString();
}

void level_editor::setLast(int tile) {
    if (brush) brush->last_tile = tile;
}

void level_editor::ShowError(const std::string& message) {
    SetText(errorText, message);
    if (errorobj) errorobj->SetActive(true);
}

void level_editor::HideError() {
    if (errorobj) errorobj->SetActive(false);
}

void level_editor::ShowStatus(const std::string& message) { SetText(statusText, message); }

}  // namespace vexmoor
