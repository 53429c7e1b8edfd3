// Both level-selection screens: locks and stars per button, page turning, and the stages they start.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "engine/core/Application.h"
#include "engine/core/Transform.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/campaign/ChapterManager.h"
#include "game/campaign/Level.h"
#include "game/match/MasterTracker.h"
#include "game/match/StateManager.h"
#include "game/progress/PlayerProfile.h"
#include "game/screens/LevelSelectionMenuScript.h"
#include "game/screens/LevelSelectionScript.h"
#include "scene/MenuFixture.h"
#include "support/RosterFixture.h"

namespace vexmoor {
namespace {

using test::MenuFixture;
using test::Returning;

// A writable roster copy with records "0" to n - 1, which replaces the shipped one.
void Rosters(int n) {
    std::vector<std::string> records;
    for (int i = 0; i < n; ++i) {
        test::RecordFields r;
        // The id is raw JSON text, so its quotes are part of the string.
        r.id = "\"" + std::to_string(i) + "\"";
        records.push_back(test::Record(r));
    }
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before the menu reads it. The data path must already be set, which is why this is called
    // from a fixture's setup function.
    std::ofstream(engine::Application::persistentDataPath() + "/TankLevels.json") << test::Roster(records);
}

struct ButtonView {
    bool shown, interactable, lockShown, badgesShown;
    int level;
    int stars;  // badges showing the earned picture
};

// Opens the level page through its button and reads it as a player would see it. It keeps a
// reference to the fixture and a plain pointer to the page's script, so the fixture must outlive
// it and the menu scene must stay loaded.
class Grid {
public:
    explicit Grid(MenuFixture& m) : m_(m) {
        m.Tap("LevelsButton");
        m.t().Seconds(1);
        script_ = engine::FindObjectOfType<LevelSelectionMenuScript>(true);
    }
    LevelSelectionMenuScript& script() { return *script_; }

    // Relies on the button's child order: child 0 is the lock and child 1 holds the three badges.
    // Stars are counted by picture, even while the badges are hidden, so the number means
    // something only for an unlocked level. A slot outside the array throws.
    ButtonView At(int slot) {
        engine::Button& b = *script_->ButtonArray.at(static_cast<std::size_t>(slot));
        engine::Transform& t = b.transform();
        ButtonView v{b.gameObject().activeSelf(),
                     b.interactable,
                     t.GetChild(0)->gameObject().activeSelf(),
                     t.GetChild(1)->gameObject().activeSelf(),
                     b.GetComponent<ButtonProperties>()->LevelNumber,
                     0};
        for (int s = 0; s < 3; ++s)
            if (t.GetChild(1)->GetChild(s)->gameObject().GetComponent<engine::Image>()->sprite() ==
                script_->BadgeEnabledImage)
                ++v.stars;
        return v;
    }
    // Lists the levels in slot order and leaves out hidden buttons, so a page that is not full
    // gives a shorter list.
    std::vector<int> ShownLevels() {
        std::vector<int> out;
        for (int i = 0; i < 10; ++i)
            if (At(i).shown) out.push_back(At(i).level);
        return out;
    }

private:
    MenuFixture& m_;
    LevelSelectionMenuScript* script_ = nullptr;
};

// Both ends are included; Range(1, 4) gives 1, 2, 3, 4.
std::vector<int> Range(int from, int to) {
    std::vector<int> out;
    for (int i = from; i <= to; ++i)
        out.push_back(i);
    return out;
}

TEST(LevelGrid, LocksLevelsAboveTheStageReachedAndShowsEachLevelsStars) {
    MenuFixture m([] {
        Returning();
        PlayerProfile::StageNumber(3);
        PlayerProfile::SetStarForLevelNumber(1, 2);
        PlayerProfile::SetStarForLevelNumber(2, 3);
        // Level 12 belongs to the second page and lies above the stage reached, so its star must
        // not turn up on any button checked here.
        PlayerProfile::SetStarForLevelNumber(12, 1);
    });
    Grid grid(m);
    struct Expect {
        int slot;
        bool interactable;
        int stars;
    };
    // Slots count from 0 and levels from 1. With stage 3 reached, slot 2 (level 3) is the last
    // open one and slot 3 (level 4) the first locked one.
    for (const Expect e : {Expect{0, true, 2}, Expect{1, true, 3}, Expect{2, true, 0}, Expect{3, false, 0},
                           Expect{9, false, 0}}) {
        SCOPED_TRACE(e.slot);
        const ButtonView v = grid.At(e.slot);
        EXPECT_EQ(v.level, e.slot + 1);
        EXPECT_EQ(v.interactable, e.interactable);
        EXPECT_EQ(v.lockShown, !e.interactable);
        EXPECT_EQ(v.badgesShown, e.interactable);
        if (e.interactable) {
            EXPECT_EQ(v.stars, e.stars);
        }
    }
    // A locked level ignores the tap; an unlocked one starts from the level selection.
    EXPECT_FALSE(m.Tap("LevelButton_3"));
    EXPECT_EQ(m.scene(), "Menu");
    // The number in the button's name is the slot, so this tap starts level 3.
    EXPECT_TRUE(m.Tap("LevelButton_2"));
    m.t().Frame();
    EXPECT_EQ(m.scene(), "TankScene");
    EXPECT_EQ(MasterTracker::LevelNumber, 3);
    EXPECT_EQ(StateManager::level_type, LevelTypes::Campaign);
    EXPECT_TRUE(MasterTracker::instance->LoadedFromLevelSelection);
}

TEST(LevelGrid, AButtonReusedOnAnotherPageKeepsNoStarsOfItsLastLevel) {
    MenuFixture m([] {
        Returning();
        PlayerProfile::StageNumber(20);
        PlayerProfile::SetStarForLevelNumber(1, 3);
    });
    Grid grid(m);
    EXPECT_EQ(grid.At(0).stars, 3);
    // The same ten buttons serve every page. Slot 0 goes from level 1 with three stars to level 11
    // with none, so its badges have to be reset and not just added to.
    grid.script().NextPage();
    EXPECT_EQ(grid.At(0).level, 11);
    EXPECT_EQ(grid.At(0).stars, 0);
    EXPECT_TRUE(grid.At(9).interactable) << "level 20 is the stage reached";
}

TEST(LevelGrid, PagesReachTheLastLevelForEveryRosterCount) {
    struct Case {
        int rosters;
        std::vector<std::vector<int>> pages;
    };
    // Record 0 gets no button, so n records give levels 1 to n - 1. Eleven records fill one page
    // exactly, and a twelfth opens a second page with level 11 alone.
    const Case cases[] = {
        {31, {Range(1, 10), Range(11, 20), Range(21, 30)}},
        {26, {Range(1, 10), Range(11, 20), Range(21, 25)}},
        {11, {Range(1, 10)}},
        {12, {Range(1, 10), {11}}},
        {5, {Range(1, 4)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rosters);
        MenuFixture m([&] {
            Returning();
            Rosters(c.rosters);
            PlayerProfile::StageNumber(100);
        });
        Grid grid(m);
        for (std::size_t p = 0; p < c.pages.size(); ++p) {
            EXPECT_EQ(grid.script().CurrentPageNumber, static_cast<int>(p));
            EXPECT_EQ(grid.ShownLevels(), c.pages[p]);
            // The call is also made on the last page, where it must change nothing; the check
            // after the loop relies on that.
            grid.script().NextPage();
        }
        EXPECT_EQ(grid.script().CurrentPageNumber, static_cast<int>(c.pages.size()) - 1)
            << "no page past the last";
        // Back to the first page and forward again: every page shows what it showed before.
        for (std::size_t p = c.pages.size(); p-- > 0;) {
            // The unsigned index is tested before it is lowered, so the loop ends after page 0
            // without wrapping around. The final step back is made on page 0 and must leave the
            // page number there.
            EXPECT_EQ(grid.ShownLevels(), c.pages[p]);
            grid.script().PreviousPage();
        }
        EXPECT_EQ(grid.script().CurrentPageNumber, 0);
        for (std::size_t p = 0; p < c.pages.size(); ++p) {
            EXPECT_EQ(grid.ShownLevels(), c.pages[p]);
            grid.script().NextPage();
        }
    }
}

TEST(LevelGrid, TheLastPageHoldsTheLastLevel) {
    // The results fit ten levels a page with record 0 left out: 12 records are 11 levels and end
    // on page 1, and 46 records are 45 levels and end on page 4. With no level to show the result
    // is -1, not page 0.
    for (const auto& [rosters, last] :
         std::vector<std::pair<int, int>>{{0, -1}, {1, -1}, {2, 0}, {11, 0}, {12, 1}, {31, 2}, {46, 4}})
        EXPECT_EQ(LevelSelectionMenuScript::LastPage(rosters), last) << rosters;
}

TEST(LevelGrid, PlayStartsTheChapterAtItsFirstLevelAndUnlockAllAndResetMoveTheStage) {
    MenuFixture m([] {
        Returning();
        PlayerProfile::StageNumber(8);
        PlayerProfile::ChapterNumber(3);
    });
    Grid grid(m);
    grid.script().UnlockAll();
    // This is one above the 45 levels the list screen shows, so the last level counts as passed
    // too.
    EXPECT_EQ(PlayerProfile::StageNumber(), 46);
    grid.script().ResetProgeress();
    EXPECT_EQ(PlayerProfile::StageNumber(), 1);
    EXPECT_EQ(PlayerProfile::ChapterNumber(), 1);
    EXPECT_TRUE(PlayerProfile::FirstTimeUser());
    // The reset has just moved the chapter back to 1, so it is set again. The stage stays at 1,
    // which means the level 7 started below comes from the chapter and not from the stage reached.
    PlayerProfile::ChapterNumber(3);
    m.Tap("ChapterPlayButton");
    m.t().Frame();
    EXPECT_EQ(m.scene(), "TankScene");
    EXPECT_EQ(MasterTracker::LevelNumber, 7);  // chapter 3 opens with level 7
    EXPECT_EQ(MasterTracker::FirstChapterNumber, 3);
    EXPECT_TRUE(ChapterManager::ChapterStarted);
    EXPECT_EQ(PlayerProfile::LevelsInChapter.size(), 2u);
}

TEST(LevelList, EachEntryShowsItsLockItsPictureAndItsStars) {
    MenuFixture m([] {
        Returning();
        // The menu picks its variant from this file, so it is written in the setup function,
        // before the menu exists.
        std::ofstream(engine::Application::persistentDataPath() + "/GameSettings.json")
            << R"({"menu_variant": "classic"})";
        PlayerProfile::StageNumber(2);
        PlayerProfile::SetStarForLevelNumber(2, 1);
    });
    m.Tap("m_PlayButton");
    m.t().Frame();
    std::vector<LevelScript*> entries;
    for (auto* s : engine::FindObjectsOfType<LevelScript>(true))
        entries.push_back(s);
    ASSERT_EQ(entries.size(), 45u);
    // The search promises no useful order, so the entries are sorted by level number and index 0
    // is level 1.
    std::sort(entries.begin(), entries.end(),
              [](auto* a, auto* b) { return a->level->Number() < b->level->Number(); });
    auto stars = [](LevelScript* e) {
        int n = 0;
        for (const auto& s : e->listStarts)
            n += s->activeSelf();
        return n;
    };
    // No star was stored for level 1. It lights all three slots because it lies below the stage
    // reached, while level 2, the stage itself, shows its one stored star.
    EXPECT_EQ(stars(entries[0]), 3) << "a passed level lights every star slot";
    EXPECT_TRUE(entries[0]->tappable());
    EXPECT_EQ(stars(entries[1]), 1);
    EXPECT_TRUE(entries[1]->tappable());
    EXPECT_FALSE(entries[1]->m_LockBg->activeSelf());
    EXPECT_FALSE(entries[2]->tappable());
    EXPECT_TRUE(entries[2]->m_LockBg->activeSelf());
    EXPECT_EQ(entries[2]->lbl_LevelName->text, entries[2]->level->Name());
    EXPECT_NE(entries[2]->m_LevelBg->GetComponent<engine::Image>()->sprite(), nullptr);

    EXPECT_FALSE(m.Tap("LevelEntry_3")) << "a locked entry takes no taps";
    // Calls the handler directly, past the check that stopped the tap, to show that the handler
    // refuses a locked level on its own.
    entries[2]->LevelOnTap();
    m.t().Frame();
    EXPECT_EQ(m.scene(), "Menu") << "a locked entry does nothing";
    EXPECT_TRUE(m.Tap("LevelEntry_2"));
    EXPECT_EQ(m.scene(), "TankScene");
    EXPECT_EQ(MasterTracker::LevelNumber, 2);
    EXPECT_TRUE(MasterTracker::instance->LoadedFromLevelSelection);
}

enum class Rests { Middle, Top, Bottom };

// Stages 1 and 3 are too near the top to be centred and stage 45 too near the bottom, so there the
// list rests against its end. Stage 20 has enough entries on both sides.
struct CentreCase {
    int stage;
    Rests where;  // the stage's entry in the middle of the view, or the list against one of its ends
};

// The list opens on the stage reached: its entry in the middle of the view, or, near either end of the
// list, the list resting against that end with the entry in sight.
TEST(LevelList, OpensWithTheStageReachedInTheMiddleOfTheViewOrAgainstAnEnd) {
    for (const CentreCase& c : {CentreCase{20, Rests::Middle}, CentreCase{1, Rests::Top},
                                CentreCase{3, Rests::Top}, CentreCase{45, Rests::Bottom}}) {
        SCOPED_TRACE(c.stage);
        MenuFixture m([&c] {
            Returning();
            std::ofstream(engine::Application::persistentDataPath() + "/GameSettings.json")
                << R"({"menu_variant": "classic"})";
            PlayerProfile::StageNumber(c.stage);
        });
        ASSERT_TRUE(m.Tap("m_PlayButton"));
        // Gives the list time to be laid out and scrolled before its position is measured.
        m.t().Seconds(0.1);
        auto* scroll = engine::FindObjectOfType<engine::ScrollRect>(true);
        engine::GameObject* entry = m.Find("LevelEntry_" + std::to_string(c.stage));
        ASSERT_TRUE(scroll && entry);
        // Takes the lowest and highest of the corners, so the result does not depend on their
        // order. The view and the entry are both measured in canvas units and can be compared
        // directly.
        auto span = [](const engine::RectTransform& r) {
            const auto corners = r.GetCanvasCorners();
            float lo = corners[0].y, hi = corners[0].y;
            for (const auto& p : corners) {
                lo = std::min(lo, p.y);
                hi = std::max(hi, p.y);
            }
            return std::pair{lo, hi};
        };
        const auto [viewLo, viewHi] = span(*scroll->viewportOrSelf());
        const auto [entryLo, entryHi] = span(*dynamic_cast<engine::RectTransform*>(&entry->transform()));
        EXPECT_GE(entryLo, viewLo - 0.5f) << "the entry is in sight";
        EXPECT_LE(entryHi, viewHi + 0.5f) << "the entry is in sight";
        switch (c.where) {
            case Rests::Middle:
                EXPECT_NEAR((entryLo + entryHi) / 2, (viewLo + viewHi) / 2, 0.5f);
                break;
            case Rests::Top:
                // The normalized position runs from 1 at the top of the list to 0 at the bottom.
                EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1);
                break;
            case Rests::Bottom:
                EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0);
                break;
        }
    }
}

// The stage-select page: tiles, arrows, page dots, title, Play and the close button each have a place of
// their own on the screen, whatever its shape.
TEST(LevelGrid, NothingOnThePageOverlapsAtAnyScreenShape) {
    struct Shape {
        const char* name;
        engine::Vector2Int pixels;
    };
    for (const Shape& shape :
         {Shape{"16:9", {1920, 1080}}, Shape{"4:3", {1440, 1080}}, Shape{"21:9", {2520, 1080}}}) {
        SCOPED_TRACE(shape.name);
        MenuFixture m(Returning, false, true, std::make_unique<engine::HeadlessPlatform>(shape.pixels));
        ASSERT_TRUE(m.Tap("LevelsButton"));
        m.t().Seconds(1);
        m.t().engine().Render();  // lays the canvas out at this size
        std::vector<std::string> names = {"PreviousPageButton", "NextPageButton", "ChapterPlayButton",
                                          "LevelsCloseButton", "LevelSelectionTitle"};
        for (int i = 0; i < LevelSelectionMenuScript::kButtonsPerPage; ++i)
            names.push_back("LevelButton_" + std::to_string(i));
        auto* grid = m.Find("LevelSelectionPanel")->GetComponent<LevelSelectionMenuScript>();
        ASSERT_NE(grid, nullptr);
        // The dots are taken from the script's own array, so the number of pages is not fixed
        // here. The name check catches a dot that fell back to some other picture.
        for (std::size_t i = 0; i < grid->PageIndicator.size(); ++i) {
            names.push_back("PageIndicator_" + std::to_string(i));
            const auto sprite = grid->PageIndicator[i]->sprite();
            ASSERT_NE(sprite, nullptr);
            EXPECT_NE(sprite->name.find("page_dot"), std::string::npos) << "a dot, not " << sprite->name;
        }
        std::vector<engine::Rect> boxes;
        for (const std::string& name : names) {
            engine::GameObject* go = m.Find(name);
            // An object that is switched off would be measured for nothing, so each one must be
            // showing. The roster therefore has to fill the whole first page.
            ASSERT_TRUE(go && go->activeInHierarchy()) << name;
            const engine::Rect r = go->GetComponent<engine::RectTransform>()->screenRect();
            EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.xMax() <= shape.pixels.x && r.yMax() <= shape.pixels.y)
                << name << " leaves the screen";
            boxes.push_back(r);
        }
        // Starting b one past a compares each pair once and no box with itself. As in the HUD
        // test, boxes that merely touch are accepted.
        for (std::size_t a = 0; a < boxes.size(); ++a)
            for (std::size_t b = a + 1; b < boxes.size(); ++b) {
                const engine::Rect &p = boxes[a], &q = boxes[b];
                const bool overlap = p.x < q.xMax() && q.x < p.xMax() && p.y < q.yMax() && q.y < p.yMax();
                EXPECT_FALSE(overlap) << names[a] << " and " << names[b];
            }
    }
}

}  // namespace
}  // namespace vexmoor
