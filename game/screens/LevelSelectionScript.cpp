/*
 * Fills the scrolling level list and turns a tap on an entry into a stage start. Start copies the
 * catalogue into levels, then DisplayLevelUI makes an entry for each of them through
 * pfb_LevelButtons and lets LevelScript::UpdateUI set its texts, pictures, stars and lock. A tap
 * runs from the button's listener to LevelOnTap, through the stored CallBack to LevelButtonOnTap,
 * and ends in StageStart with the level's number. listLevelGo keeps the entries in catalogue
 * order, which OnEnable relies on when it centres the list again.
 */
#include "game/screens/LevelSelectionScript.h"

#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/campaign/UILevelManager.h"
#include "game/progress/PlayerProfile.h"
#include "game/screens/StageStart.h"

namespace vexmoor {

namespace {

void SetSprite(const engine::Ref<engine::GameObject>& object, const std::string& path) {
    if (object)
        if (auto* image = object->GetComponent<engine::Image>())
            image->SetSprite(engine::Resources::LoadSprite(path));
}

void SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
    if (object) object->SetActive(active);
}

}  // namespace

void LevelScript::UpdateUI(std::shared_ptr<Level> lvl, std::function<void(engine::GameObject&)> callBack) {
    level = std::move(lvl);
    CallBack = std::move(callBack);
    if (!level) return;
    int number = 0;
    try {
        number = level->Number();
    } catch (const JsonValueError&) {
        number = 0;  // shown locked: a level without a number cannot be started
    }
    const int stage = PlayerProfile::StageNumber();
    if (lbl_LevelNumber) lbl_LevelNumber->text = std::to_string(number);
    if (lbl_LevelName) lbl_LevelName->text = level->Name();
    SetSprite(m_LevelBg, kPictureFolder + level->SpriteName());
    // Levels below the stage reached show their whole star row first; the loop further down then
    // gives the earned ones the star picture. With stage 5 and two stars on level 3, every star
    // object is switched on and the first two change their sprite.
    if (number < stage)
        for (const auto& star : listStarts)
            SetActive(star, true);
    // The lower bound keeps the fallback number 0 locked whatever the stage is.
    tappable_ = number >= 1 && UILevelManager::IsUnlocked(number, stage);
    SetSprite(m_BgOverLay, tappable_ ? kUnlockedSprite : kLockedSprite);
    SetActive(m_LockBg, !tappable_);
    const int stars = PlayerProfile::GetStarForLevelNumber(number);
    // Bounded by the row as well as by the stars stored, so a stored count above the row's length
    // cannot index past its end.
    for (int i = 0; i < stars && i < static_cast<int>(listStarts.size()); ++i) {
        SetActive(listStarts[static_cast<std::size_t>(i)], true);
        SetSprite(listStarts[static_cast<std::size_t>(i)], kStarSprite);
    }
    if (auto* button = GetComponent<engine::Button>()) button->interactable = tappable_;
}

void LevelScript::LevelOnTap() {
    if (tappable_ && CallBack) CallBack(gameObject());
}

void LevelSelectionScript::Start() {
    if (m_BackButton) m_BackButton->onClick.AddListener([this] { BackButtonOnTAp(); });
    levels.clear();
    if (auto all = UILevelManager::AllLevels()) levels = *all;
    DisplayLevelUI();
}

// Does nothing while listLevelGo is empty, that is, until DisplayLevelUI has run. Later showings
// go by position: stage 7 centres index 6.
void LevelSelectionScript::OnEnable() {
    const int at = PlayerProfile::StageNumber() - 1;
    if (!listLevelGo.empty() && at >= 0 && at < static_cast<int>(listLevelGo.size()))
        StartCoroutine(CenterOnChild(listLevelGo[static_cast<std::size_t>(at)]));
}

void LevelSelectionScript::DisplayLevelUI() {
    if (!Grid || !pfb_LevelButtons) return;
    engine::Ref<engine::GameObject> centre;
    const int stage = PlayerProfile::StageNumber();
    for (const auto& lvl : levels) {
        engine::GameObject& entry = pfb_LevelButtons(Grid->transform());
        entry.transform().SetLocalScale({1, 1, 1});
        if (auto* script = entry.GetComponent<LevelScript>()) {
            script->UpdateUI(lvl, [this](engine::GameObject& go) { LevelButtonOnTap(go); });
            if (auto* button = entry.GetComponent<engine::Button>())
                button->onClick.AddListener([ref = engine::Ref<LevelScript>(script)] {
                    if (LevelScript* s = ref.get()) s->LevelOnTap();
                });
        }
        // Added even when the level is null, so that positions here match those in levels.
        listLevelGo.emplace_back(&entry);
        try {
            if (!lvl) continue;
            entry.SetName("LevelEntry_" +
                          std::to_string(lvl->Number()));  // scripts find an entry by its level
            // If no level carries the stage's number, centre stays null and CenterOnChild ends
            // without scrolling.
            if (lvl->Number() == stage) centre = &entry;
        } catch (const JsonValueError&) {
        }
    }
    StartCoroutine(CenterOnChild(centre));
}

// Takes the reference by value because the coroutine outlives its caller: centre is a local of
// DisplayLevelUI. The target is looked up after the wait, since the entry may be gone by then.
engine::Routine LevelSelectionScript::CenterOnChild(engine::Ref<engine::GameObject> go) {
    co_await engine::WaitForSeconds{kCentreDelay};
    engine::GameObject* target = go.get();
    if (!target || !ScrollView || listLevelGo.size() < 2) co_return;
    auto* scroll = ScrollView->GetComponent<engine::ScrollRect>();
    auto* entry = dynamic_cast<engine::RectTransform*>(&target->transform());
    if (!scroll || !entry) co_return;
    // The entry in the middle of the view; the first and last entries rest against their end.
    scroll->CenterOn(*entry);
}

void LevelSelectionScript::LevelButtonOnTap(engine::GameObject& button) {
    auto* script = button.GetComponent<LevelScript>();
    if (!script || !script->level) return;
    int number = 0;
    try {
        number = script->level->Number();
    } catch (const JsonValueError&) {
        return;
    }
    StageStart::FromLevelSelection(number);
}

void LevelSelectionScript::BackButtonOnTAp() { gameObject().SetActive(false); }

}  // namespace vexmoor
