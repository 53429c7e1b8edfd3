// The level editor: opening a stage of the roster, painting the grid with a mouse or a finger, the counts,
// saving into the writable roster copy (other records kept, a refused spawn order, a failed or interrupted
// write) and the test run in the battle scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "engine/core/Objects.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/platform/AtomicFile.h"
#include "engine/render/Tilemap.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/battlefield/MapGenerator.h"
#include "game/battlefield/TankLevelManager.h"
#include "game/editor/Cell.h"
#include "game/editor/DraggableTile.h"
#include "game/editor/LevelEditorScene.h"
#include "game/editor/RosterEdit.h"
#include "game/editor/levelTanks.h"
#include "game/editor/level_editor.h"
#include "game/match/StateManager.h"
#include "game/prefabs/TankPrefabs.h"
#include "game/progress/PlayerProfile.h"
#include "game/scenes/TankScene.h"
#include "support/DataFixture.h"
#include "support/RosterFixture.h"
#include "support/TestEngine.h"

using namespace vexmoor;
using namespace vexmoor::test;

namespace {

// Three stages; "5" is edited. Its counts carry a member of another mode that a save must keep.
std::string ShippedRoster() {
    // The edited record stands between two others, so a save that moves it or disturbs a neighbour
    // shows up. The counts are given both as numbers and as strings, and the editor has to read
    // either form. Layout positions count from 0 here, unlike the editor's cells.
    RecordFields zero;
    zero.id = "\"0\"";
    zero.name = "\"Tutorial\"";
    RecordFields five;
    five.id = "\"5\"";
    five.layout = Layout({{30, 1}, {100, 4}});
    five.grunt = "{\"campaign\": 2, \"Co-Op\": \"4\"}";
    five.sly = "{\"campaign\": \"1\"}";
    RecordFields seven;
    seven.id = "\"7\"";
    return Roster({Record(zero), Record(five), Record(seven)});
}

// Gives null when the text does not parse, is no object or has no "TankLevels" member. The parsed
// document is local, so the returned reference is what keeps the array alive for the caller.
JsonArrayRef Records(const std::string& text) {
    auto doc = ParseJson(text);
    if (!doc || !doc->isObject()) return nullptr;
    const JsonValue* levels = doc->AsObject()->Find("TankLevels");
    return levels ? levels->AsArray() : nullptr;
}

// The placeholder turns an absent member into a readable mismatch in the test output instead of a
// null dereference. The record itself must be an object.
std::string MemberText(const JsonValue& record, const char* key) {
    const JsonValue* v = record.AsObject()->Find(key);
    return v ? v->TextForm() : "(missing)";
}

class LevelEditor : public ::testing::Test {
protected:
    // The engine goes first, while the data directory it works in still exists.
    void TearDown() override { engine_.reset(); }

    // Can be called again within a test: the old engine is gone before the assets are written and
    // the next one is built, so references from editor() or CellAt() do not survive a call. The
    // data directory does survive, and a roster saved there earlier is what the next editor starts
    // from. The two frames let the scene load and the editor start before a test touches it.
    void Open(const std::string& id, const std::string& roster = ShippedRoster()) {
        engine_.reset();
        data.WriteAsset("TankLevels.json", roster);
        // A stage played from the editor labels its gate with its chapter's first level.
        data.WriteAsset("Chapters.json",
                        DataFixture::ReadFile(VEXMOOR_SOURCE_DIR "/resources/Chapters.json"));
        engine_ = std::make_unique<TestEngine>();
        StateManager::level_id = id;  // as the menu leaves it for the editor's start
        engine_->engine().scenes().Register(kLevelEditorSceneName, BuildLevelEditorScene);
        engine_->engine().scenes().Register(kTankSceneName, BuildTankScene);
        RegisterTankPrefabs(engine_->engine().prefabs());
        engine::SceneManager::LoadScene(kLevelEditorSceneName);
        t().Frame();
        t().Frame();
    }

    TestEngine& t() { return *engine_; }
    // Looks the editor up afresh on each call and expects its scene to be loaded, since the result
    // is dereferenced unchecked.
    level_editor& editor() { return *engine::FindObjectOfType<level_editor>(); }
    // Rows and columns count from 1 and a row has 26 cells, with entry 0 of the array unused. Row
    // 1, column 1 is entry 1; row 2, column 5 is entry 31; row 26, column 26 is entry 676.
    Cell& CellAt(int i, int j) { return *editor().cells[static_cast<std::size_t>((i - 1) * 26 + j)]; }
    std::string SavedText() { return DataFixture::ReadFile(data.dataDir() / "TankLevels.json"); }
    bool Saved() { return std::filesystem::exists(data.dataDir() / "TankLevels.json"); }

    // Returns screen pixels, the space that both Tap and the injected pointer events work in.
    engine::Vector2 CentreOf(const engine::GameObject& object) {
        const auto& rt = dynamic_cast<const engine::RectTransform&>(object.transform());
        const engine::Rect r = rt.rect();
        return rt.LocalToScreenPoint({r.x + r.width / 2, r.y + r.height / 2});
    }
    // Only queues the event. A test has to run a frame afterwards for the editor to act on it, and
    // one frame per event where each position matters.
    void Pointer(engine::InputEvent::Type type, engine::Vector2 at, int id) {
        engine::InputEvent e{};
        e.type = type;
        e.pointerId = id;
        e.position = at;
        t().engine().Inject(e);
    }
    void Type(engine::Ref<engine::InputField>& field, const std::string& text) { field->SetText(text); }

    DataFixture data;
    std::unique_ptr<TestEngine> engine_;
};

TEST_F(LevelEditor, SavesAPaintedStageInPlaceKeepingTheOtherRecordsAndPlaysIt) {
    Open("5");
    level_editor& e = editor();
    EXPECT_EQ(e.level_id_text->text, "Level ID:5");
    EXPECT_EQ(e.level_id_textfield->text(), "5");
    EXPECT_EQ(e.order_object->text(), "0312");
    EXPECT_EQ(e.tank0->text, "2");
    EXPECT_EQ(e.tank2->text, "1");
    EXPECT_EQ(e.tanksObjects[0]->count, 2);
    EXPECT_EQ(e.pathText->text, (data.dataDir() / "TankLevels.json").string());
    // Layout value 30 is row 2, column 5; value 100 is row 4, column 23.
    EXPECT_EQ(CellAt(2, 5).last_tile, 1);
    EXPECT_EQ(CellAt(2, 5).image->sprite(), e.images[1]);
    EXPECT_EQ(CellAt(4, 23).last_tile, 4);
    EXPECT_EQ(e.cells[0], nullptr) << "entry 0 stays empty";
    EXPECT_EQ(e.counter, 676);

    // Paint steel by clicking a cell, then save and play.
    e.setLast(MapGenerator::kSteel);
    // The tap goes through the event system at the cell's screen position, so this also proves
    // that nothing lies over the grid and takes the click.
    ASSERT_TRUE(engine::EventSystem::current().Tap(CentreOf(CellAt(10, 10).gameObject())));
    EXPECT_EQ(CellAt(10, 10).last_tile, MapGenerator::kSteel);
    e.tanksObjects[3]->increaseCount();
    ASSERT_TRUE(e.SaveLevel()) << e.statusText->text;
    EXPECT_FALSE(e.errorobj->activeSelf());

    // The shipped text is parsed again for comparison, so the neighbouring records are compared as
    // whole values, members the editor knows nothing about included.
    const auto before = Records(ShippedRoster());
    const auto after = Records(SavedText());
    ASSERT_TRUE(after);
    ASSERT_EQ(after->elements.size(), 3u);
    EXPECT_EQ(after->elements[0], before->elements[0]);
    EXPECT_EQ(after->elements[2], before->elements[2]);
    const JsonValue& saved = after->elements[1];
    EXPECT_EQ(MemberText(saved, "Id"), "5");
    EXPECT_EQ(MemberText(saved, "SpawnOrder"), "0312");
    EXPECT_EQ(MemberText(saved, "LevelData"), LayoutString(e.Layout()));
    EXPECT_FALSE(saved.AsObject()->Contains("name"));
    EXPECT_FALSE(saved.AsObject()->Contains("LevelXP"));
    const JsonValue& grunt = *saved.AsObject()->Find("GruntTanks");
    EXPECT_EQ(MemberText(grunt, "campaign"), "2");
    EXPECT_EQ(MemberText(grunt, "Co-Op"), "4") << "the old count object is reused";
    // The brawler count was raised by one click above, from 1 to 2, and has to reach the file
    // under the campaign member.
    EXPECT_EQ(MemberText(*saved.AsObject()->Find("BrawlerTanks"), "campaign"), "2");

    ASSERT_TRUE(e.LoadLevel());
    t().Frames(3);
    ASSERT_EQ(engine::SceneManager::GetActiveScene().name(), kTankSceneName);
    EXPECT_TRUE(StateManager::is_editor);
    EXPECT_EQ(StateManager::level_id, "5");
    EXPECT_EQ(PlayerProfile::StageNumber(), 5);
    MapGenerator& map = *MapGenerator::instance;
    // Row i, column j is the battlefield cell (j - 15, 12 - i).
    EXPECT_NE(map.SteelTilemap->GetTile({-5, 2}), nullptr) << "the painted steel";
    // Layout value 30 is row 2, column 5, which gives (5 - 15, 12 - 2) = (-10, 10). The water at
    // row 4, column 23 gives (8, 8) in the same way.
    EXPECT_NE(map.BrickTilemap->GetTile({-10, 10}), nullptr) << "the stage's own brick";
    EXPECT_NE(map.WaterTilemap->GetTile({8, 8}), nullptr);
    // This is the cell one column to the left of the painted one. It must be empty, which rules
    // out a click that paints more than its own cell.
    EXPECT_EQ(map.SteelTilemap->GetTile({-6, 2}), nullptr);
}

TEST_F(LevelEditor, ANewIdIsAppendedOnceAndItsLayoutHas676Values) {
    Open("");
    level_editor& e = editor();
    // Starts at 1 because entry 0 of the array is null.
    for (std::size_t n = 1; n <= 676; ++n)
        ASSERT_EQ(e.cells[n]->last_tile, 0);
    Type(e.level_id_textfield, "12");
    // Kind 0 can be sent without touching its counter, as the count widgets start at 1 when no
    // record is loaded.
    Type(e.order_object, "0");
    ASSERT_TRUE(e.SaveLevel());
    CellAt(20, 20).setTile(MapGenerator::kGrass);
    ASSERT_TRUE(e.SaveLevel());

    const auto after = Records(SavedText());
    ASSERT_EQ(after->elements.size(), 4u) << "the second save replaced the first";
    const JsonValue& added = after->elements.back();
    EXPECT_EQ(MemberText(added, "Id"), "12");
    const std::string layout = MemberText(added, "LevelData");
    EXPECT_EQ(std::count(layout.begin(), layout.end(), ','), 675);
    // Row 20, column 20 is value 19 * 26 + 19 = 513 when counting from 0. Finding the grass there
    // shows that the second save carried the later paint.
    EXPECT_EQ(LayoutCodes(layout, 676)[19 * 26 + 19], MapGenerator::kGrass);
    const JsonValue& runner = *added.AsObject()->Find("RunnerTanks");
    EXPECT_EQ(MemberText(runner, "campaign"), "1");
    EXPECT_EQ(MemberText(runner, "Campaign"), "0") << "a new count object names the other mode word too";
}

// The Sly count is the one a case varies. Stage 5 starts with one Sly tank and the test only
// lowers the count, so 1 leaves it alone and 0 takes the tank away.
struct OrderCase {
    const char* name;
    const char* order;
    int slyCount;
    const char* refusal;  // part of the warning, or null when the save goes through
};

class SpawnOrderCheck : public LevelEditor, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(SpawnOrderCheck, RefusesOrdersTheStageCannotSendWithAWarningAndWritesNothing) {
    const OrderCase& c = GetParam();
    Open("5");
    level_editor& e = editor();
    Type(e.order_object, c.order);
    while (e.tanksObjects[2]->count > c.slyCount)
        e.tanksObjects[2]->decreaseCount();
    // The return value, the warning and the file must agree in each case. Looking for the file is
    // enough to prove that nothing was written, because the test starts without a writable copy.
    EXPECT_EQ(e.SaveLevel(), c.refusal == nullptr);
    EXPECT_EQ(e.errorobj->activeSelf(), c.refusal != nullptr);
    EXPECT_EQ(Saved(), c.refusal == nullptr);
    if (c.refusal) {
        EXPECT_NE(e.errorText->text.find(c.refusal), std::string::npos) << e.errorText->text;
    } else {
        // A later good save takes a warning away.
        EXPECT_EQ(MemberText(Records(SavedText())->elements[1], "SpawnOrder"), c.order);
    }
}

// Digits 0 to 3 name the kinds, so 4 is the first one refused, and 2 stands for the Sly tanks
// whose count one case sets to 0. An empty order is accepted.
INSTANTIATE_TEST_SUITE_P(
    Orders, SpawnOrderCheck,
    ::testing::Values(OrderCase{"AllKindsWithTanks", "0312", 1, nullptr}, OrderCase{"Empty", "", 1, nullptr},
                      OrderCase{"KindWithCountZero", "0312", 0, "Sly tanks, but their count is 0"},
                      OrderCase{"NotADigit", "0a1", 1, "'a' is not a kind"},
                      OrderCase{"DigitBeyondTheKinds", "04", 1, "'4' is not a kind"}),
    [](const auto& info) { return std::string(info.param.name); });

// A record without an id could never be opened again, by the game or the editor.
TEST_F(LevelEditor, RefusesToSaveWithoutAnIdAndSaysSo) {
    // An id of nothing but spaces counts as no id. Both rounds share one data directory, so the
    // second would also notice a file left by the first.
    for (const char* id : {"", "  "}) {
        SCOPED_TRACE(std::string("id '") + id + "'");
        Open("5");
        level_editor& e = editor();
        Type(e.level_id_textfield, id);
        EXPECT_FALSE(e.SaveLevel());
        EXPECT_FALSE(Saved());
        EXPECT_TRUE(e.errorobj->activeSelf());
        EXPECT_NE(e.errorText->text.find("Level ID"), std::string::npos) << e.errorText->text;
        EXPECT_EQ(e.statusText->text, "Not saved");
    }
}

TEST_F(LevelEditor, AWarningGoesOnceTheOrderIsPutRight) {
    Open("5");
    level_editor& e = editor();
    Type(e.order_object, "9");
    EXPECT_FALSE(e.SaveLevel());
    Type(e.order_object, "01");
    EXPECT_TRUE(e.SaveLevel());
    EXPECT_FALSE(e.errorobj->activeSelf());
}

struct WriteFailure {
    const char* name;
    bool interruptBeforeRename;  // else the temporary file cannot be created
};

class FailedSave : public LevelEditor, public ::testing::WithParamInterface<WriteFailure> {};

TEST_P(FailedSave, LeavesTheOldCopyWholeAndSaysSo) {
    // The editor starts from the writable copy when there is one.
    RecordFields own;
    own.id = "\"5\"";
    own.name = "\"Mine\"";
    // This copy holds a single record with no Sly count set, while the shipped stage 5 has one Sly
    // tank. Reading 0 below therefore proves which roster the editor opened.
    const std::string old = Roster({Record(own)});
    data.WriteData("TankLevels.json", old);
    Open("5");
    level_editor& e = editor();
    EXPECT_EQ(e.tank2->text, "0") << "read from the writable copy";
    Type(e.order_object, "0");
    // The hook runs once the temporary file is written, and its false result stops the save before
    // the rename. In the other case a directory already sits at the temporary file's name, so that
    // file cannot be opened for writing.
    if (GetParam().interruptBeforeRename)
        engine::AtomicFile::SetAfterTempWrittenHook([](const std::string&) { return false; });
    else
        std::filesystem::create_directory(data.dataDir() / "TankLevels.json.tmp");

    {
        // The inner scope limits the capture to the failing save, so the error looked for is the
        // one this save logged.
        const test::LogCapture log;
        EXPECT_FALSE(e.SaveLevel());
        EXPECT_TRUE(log.HasError({"[level_editor] the stage was not saved", "TankLevels.json"}))
            << log.AllErrors();
    }
    // The old roster must still be there word for word. This is the point of writing to a second
    // file first: until the rename, the real one is not touched.
    EXPECT_EQ(SavedText(), old);
    EXPECT_TRUE(e.errorobj->activeSelf());
    EXPECT_NE(e.errorText->text.find("Not saved"), std::string::npos);
    EXPECT_EQ(e.statusText->text, "Not saved");
}

INSTANTIATE_TEST_SUITE_P(Writes, FailedSave,
                         ::testing::Values(WriteFailure{"InterruptedBeforeTheRename", true},
                                           WriteFailure{"TemporaryFileUnwritable", false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct OpenCase {
    const char* name;
    const char* id;
    std::vector<int> expected;  // the first layout values; the rest are 0
};

class OpeningStage : public LevelEditor, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(OpeningStage, StartsFromWhatTheRosterHasAndKeepsCodesWithoutAPicture) {
    const OpenCase& c = GetParam();
    RecordFields odd;
    odd.id = "\"9\"";
    // For id "9" this reads as 0, 0, 7, 2, 0: the 7 is kept, the "x" becomes 0, and the missing
    // values up to 676 are filled with 0.
    odd.layout = "0,0,7,2,x";       // short, with a code past the pictures and one that is no number
    odd.runner = "{\"Co-Op\": 3}";  // no campaign member
    Open(c.id, Roster({Record(odd)}));
    level_editor& e = editor();
    ASSERT_EQ(e.counter, 676);
    std::vector<int> codes = e.Layout();
    std::vector<int> expected = c.expected;
    expected.resize(676, 0);
    EXPECT_EQ(codes, expected);
    // The runner object holds only a Co-Op count of 3. That number must not be taken for the
    // campaign count, so the widget stays at 1.
    EXPECT_EQ(e.tank1->text, "1") << "a missing count keeps the widget's start";
    // Only the odd layout has a 7 here. Value 2 counted from 0 is row 1, column 3, and that cell
    // shows the empty picture while its code stays 7, so saving again would not lose it.
    if (codes[2] == 7) {
        EXPECT_EQ(CellAt(1, 3).image->sprite(), e.images[0]);
    }
    EXPECT_EQ(CellAt(1, 1).image->sprite(), e.images[Cell::kProtectedPicture]);
}

INSTANTIATE_TEST_SUITE_P(Ids, OpeningStage,
                         ::testing::Values(OpenCase{"NoId", "", {}}, OpenCase{"UnknownId", "31", {}},
                                           OpenCase{"ShortOddLayout", "9", {0, 0, 7, 2, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelEditor, PaintsByHoldAndDragWithTheMouseOrAFingerButNeverTheSpawnBlocks) {
    Open("");
    level_editor& e = editor();
    // Both pointers go through the same steps on the same cells, which is why each round begins by
    // clearing the grid.
    for (int pointer : {0, 1}) {
        SCOPED_TRACE(pointer);
        e.clear();
        // Stepping mode: each paint moves a cell on to its next code.
        e.brush->last_selected->SetIsOn(false);
        const engine::Vector2 held = CentreOf(CellAt(12, 3).gameObject());
        Pointer(engine::InputEvent::Type::PointerDown, held, pointer);
        // The press lasts 80 frames in all: nothing happens for 39, frame 40 steps the code from 0
        // to 1, and frame 80 steps it from 1 to 2.
        t().Frames(39);
        EXPECT_EQ(CellAt(12, 3).last_tile, 0);
        t().Frames(1);
        EXPECT_EQ(CellAt(12, 3).last_tile, 1) << "a held press paints on its 40th frame";
        t().Frames(40);
        EXPECT_EQ(CellAt(12, 3).last_tile, 2) << "and again 40 frames later";
        // Pressing and releasing on one cell would normally be a click and step the code once
        // more, to 3. A hold that has already painted has to swallow that click.
        Pointer(engine::InputEvent::Type::PointerUp, held, pointer);
        t().Frame();
        EXPECT_EQ(CellAt(12, 3).last_tile, 2) << "the release after painting is no extra click";

        // Brush mode: a drag across a row paints each cell once as it gets there.
        e.brush->last_selected->SetIsOn(true);
        e.setLast(MapGenerator::kWater);
        Pointer(engine::InputEvent::Type::PointerDown, CentreOf(CellAt(5, 4).gameObject()), pointer);
        t().Frame();
        // Each move gets a frame of its own, so the pointer is seen on every cell of the row. The
        // checks below start at column 5, the first cell the drag enters after the press, and
        // column 9 must stay empty because the drag ends at 8.
        for (int j = 4; j <= 8; ++j) {
            Pointer(engine::InputEvent::Type::PointerMove, CentreOf(CellAt(5, j).gameObject()), pointer);
            t().Frame();
        }
        Pointer(engine::InputEvent::Type::PointerUp, CentreOf(CellAt(5, 8).gameObject()), pointer);
        t().Frame();
        for (int j = 5; j <= 8; ++j)
            EXPECT_EQ(CellAt(5, j).last_tile, MapGenerator::kWater) << "column " << j;
        EXPECT_EQ(CellAt(5, 9).last_tile, 0);
    }

    // The twelve spawn-block cells take no paint of any kind and keep their value.
    for (auto [i, j] : {std::pair{1, 1}, {2, 2}, {1, 13}, {2, 14}, {1, 25}, {2, 26}}) {
        // The blocks are 2 x 2 cells in rows 1 and 2, at columns 1, 13 and 25; the loop takes two
        // opposite corners of each. A tap, a step and a direct set are all tried, since each is a
        // separate way to change a cell.
        Cell& blocked = CellAt(i, j);
        EXPECT_FALSE(blocked.isClickable);
        engine::EventSystem::current().Tap(CentreOf(blocked.gameObject()));
        blocked.createTile();
        blocked.setTile(MapGenerator::kSteel);
        EXPECT_EQ(blocked.last_tile, 0);
        EXPECT_EQ(blocked.image->sprite(), e.images[Cell::kProtectedPicture]);
    }
    // These cells touch the first block from below and from the right, so they show that the
    // protection stops at its edge.
    EXPECT_TRUE(CellAt(3, 1).isClickable);
    EXPECT_TRUE(CellAt(1, 3).isClickable);
}

TEST_F(LevelEditor, CountsStayWithinZeroAndTwentyOne) {
    Open("");
    levelTanks& grunt = *editor().tanksObjects[0];
    // Thirty steps overshoot both limits: from 1 they would reach 31, and back down from 21 they
    // would reach -9.
    for (int i = 0; i < 30; ++i)
        grunt.increaseCount();
    EXPECT_EQ(grunt.count, levelTanks::kMaxCount);
    EXPECT_EQ(editor().tank0->text, "21");
    for (int i = 0; i < 30; ++i)
        grunt.decreaseCount();
    EXPECT_EQ(grunt.count, 0);
    EXPECT_EQ(editor().tank0->text, "0");
}

TEST_F(LevelEditor, ClearResetsCountsInputsAndPaintableCells) {
    Open("5");
    level_editor& e = editor();
    e.tanksObjects[0]->increaseCount();
    e.clear();
    // A cleared count goes back to 1, the widgets' starting value, and not to 0.
    for (const auto& text : e.tanksObjectsText)
        EXPECT_EQ(text->text, "1");
    EXPECT_EQ(e.order_object->text(), "");
    EXPECT_EQ(e.level_id_textfield->text(), "");
    EXPECT_EQ(e.Layout(), std::vector<int>(676, 0));
    // This cell held brick in stage 5, so the check shows that the picture is reset together with
    // the code.
    EXPECT_EQ(CellAt(2, 5).image->sprite(), e.images[0]);
}

TEST_F(LevelEditor, PlayRefusesAnIdThatIsNoNumberBeforeChangingAnything) {
    // The whole text has to be digits. "1x" and "+3" are the telling cases, because a lenient
    // number parser would read them as 1 and 3.
    for (const char* bad : {"", "abc", "1x", "+3"}) {
        SCOPED_TRACE(bad);
        Open("5");
        level_editor& e = editor();
        Type(e.level_id_textfield, bad);
        EXPECT_FALSE(e.LoadLevel());
        // Gives a scene load that was wrongly requested time to happen, so the checks below would
        // catch it.
        t().Frames(2);
        EXPECT_FALSE(StateManager::is_editor);
        EXPECT_EQ(StateManager::level_id, "5");
        EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), kLevelEditorSceneName);
        EXPECT_TRUE(e.errorobj->activeSelf());
    }
}

}  // namespace
