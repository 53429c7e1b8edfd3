/*
 * Fills one fixed set of level buttons again for each page of the campaign. NextPage and
 * PreviousPage move the page number, then step a running ButtonCounter across the buttons to
 * decide which are hidden or locked, and Fill dresses each remaining one. The stage number in the
 * player's profile decides what is unlocked. The counter relies on the button array holding
 * exactly kButtonsPerPage entries.
 */
#include "game/screens/LevelSelectionMenuScript.h"

#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/battlefield/TankLevelManager.h"
#include "game/campaign/ChapterManager.h"
#include "game/campaign/UILevelManager.h"
#include "game/match/StateManager.h"
#include "game/progress/PlayerProfile.h"
#include "game/screens/StageStart.h"

namespace vexmoor {

namespace {

constexpr engine::Color kLockedTextColour{0.5f, 0.5f, 0.5f, 1};
constexpr int kStarSlots = 3;

// Gives null for an index the object does not have, which Show and the callers in Fill accept, so
// a button built with fewer children still works.
engine::GameObject* Child(engine::GameObject& parent, int index) {
    engine::Transform& t = parent.transform();
    if (index < 0 || index >= t.childCount()) return nullptr;
    engine::Transform* child = t.GetChild(index);
    return child ? &child->gameObject() : nullptr;
}

void Show(engine::GameObject* object, bool shown) {
    if (object) object->SetActive(shown);
}

}  // namespace

void ButtonProperties::OpenSelectedLevel() {
    // Checked again on the press itself, whatever state the button was drawn in.
    if (!UILevelManager::IsUnlocked(LevelNumber, PlayerProfile::StageNumber())) return;
    StageStart::FromLevelSelection(LevelNumber);
}

int LevelSelectionMenuScript::RosterCount() {
    // The grid counts the campaign rosters, whatever a map-of-the-day preview left in the level type.
    if (StateManager::level_type == LevelTypes::Daily) {
        StateManager::level_type = LevelTypes::Campaign;
        TankLevelManager::Instance()->Refresh();
    }
    auto all = TankLevelManager::AllTankLevels();
    // A missing list counts as 0, which LastPage turns into -1, meaning no page.
    return all ? static_cast<int>(all->size()) : 0;
}

int LevelSelectionMenuScript::LastPage(int rosterCount) {
    if (rosterCount < 2) return -1;
    // The last roster gets no button, so n rosters show levels 1 to n - 1. If a page held 20, 41
    // rosters would end at level 40, and 39 / 20 gives page 1, counted from 0.
    return (rosterCount - 2) / kButtonsPerPage;
}

void LevelSelectionMenuScript::NextPage() {
    // Going right leaves the counter at the page's last level, going left at its first level minus
    // one. A change of direction therefore shifts it by one page. This happens even when the page
    // cannot turn, and because flag and counter change together the opposite press undoes it.
    if (!isMoveRight) {
        isMoveRight = true;
        ButtonCounter += kButtonsPerPage;
    }
    const int n = RosterCount();
    if (CurrentPageNumber >= LastPage(n)) return;
    ++CurrentPageNumber;
    ChangePageIndicator(CurrentPageNumber);
    const int stage = PlayerProfile::StageNumber();
    for (int i = 0; i < static_cast<int>(ButtonArray.size()); ++i) {
        // Counts before the null check, so a missing button still uses up its level number.
        ++ButtonCounter;
        engine::Button* button = ButtonArray[static_cast<std::size_t>(i)].get();
        if (!button) continue;
        if (ButtonCounter >= n) {
            button->gameObject().SetActive(false);
            continue;
        }
        Fill(*button, i, stage < ButtonCounter);
    }
}

void LevelSelectionMenuScript::PreviousPage() {
    if (isMoveRight) {
        isMoveRight = false;
        ButtonCounter -= kButtonsPerPage;
    }
    if (CurrentPageNumber <= 0) return;
    --CurrentPageNumber;
    ChangePageIndicator(CurrentPageNumber);
    const int stage = PlayerProfile::StageNumber();
    // Runs backwards because the counter does. Here it equals the level minus one: at stage 5,
    // level 5 has counter 4 and is open, level 6 has counter 5 and is locked, just as in NextPage.
    for (int i = static_cast<int>(ButtonArray.size()) - 1; i >= 0; --i) {
        --ButtonCounter;
        engine::Button* button = ButtonArray[static_cast<std::size_t>(i)].get();
        if (!button) continue;
        if (ButtonCounter < 0) {
            button->gameObject().SetActive(false);
            continue;
        }
        Fill(*button, i, !(ButtonCounter < stage));
    }
}

void LevelSelectionMenuScript::Fill(engine::Button& button, int index, bool locked) {
    engine::GameObject& go = button.gameObject();
    go.SetActive(true);
    // Depends on CurrentPageNumber, so the callers change the page first. With 20 to a page, index
    // 0 on page 1 is level 21.
    const int level = CurrentPageNumber * kButtonsPerPage + index + 1;
    auto* properties = go.GetComponent<ButtonProperties>();
    if (properties) {
        properties->LevelNumber = level;
        if (properties->LevelNumberText) properties->LevelNumberText->text = std::to_string(level);
    }
    if (auto* image = go.GetComponent<engine::Image>())
        image->SetSprite(engine::Resources::LoadSprite(kThumbnailPrefix + std::to_string(level)));

    button.interactable = !locked;
    Show(Child(go, kLockChild), locked);
    Show(Child(go, kBadgeRowChild), !locked);
    Show(Child(go, kLockedOverlayChild), locked);
    engine::GameObject* number = Child(go, kNumberChild);
    Show(number, true);
    if (number)
        if (auto* text = number->GetComponent<engine::Text>())
            text->color = locked ? kLockedTextColour : engine::Color::white();
    // The badge row is already hidden for a locked level, so old stars left on it are not seen.
    if (locked) return;
    // Every badge is set, so a button reused on another page keeps none of the last level's stars.
    const int stars = PlayerProfile::GetStarForLevelNumber(level);
    if (engine::GameObject* row = Child(go, kBadgeRowChild))
        for (int s = 0; s < kStarSlots; ++s)
            if (engine::GameObject* badge = Child(*row, s))
                if (auto* image = badge->GetComponent<engine::Image>())
                    image->SetSprite(s < stars ? BadgeEnabledImage : BadgeDisabledImage);
}

void LevelSelectionMenuScript::ChangePageIndicator(int PageNumber) {
    for (int i = 0; i < static_cast<int>(PageIndicator.size()); ++i)
        if (engine::Image* image = PageIndicator[static_cast<std::size_t>(i)].get())
            image->SetSprite(i == PageNumber ? SelectedImage : DeselectedImage);
}

void LevelSelectionMenuScript::SetPageNumberAndUnlocklevel() { StageStart::ChapterFromLevelSelection(); }

void LevelSelectionMenuScript::ResetProgeress() {
    PlayerProfile::StageNumber(1);
    PlayerProfile::FirstTimeUser(true);
    // The chapter goes back too, or the next "next" would hand out the old chapter's levels again.
    PlayerProfile::ChapterNumber(1);
    ChapterManager::EnterWithoutStart();
}

// Buttons go up to level n - 1, so a stage equal to the roster count n leaves none of them locked.
void LevelSelectionMenuScript::UnlockAll() { PlayerProfile::StageNumber(RosterCount()); }

}  // namespace vexmoor
