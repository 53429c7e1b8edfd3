/*
 * Takes the player's tank through the open exit and ends the stage. A contact sets leaving_,
 * switches the tank's controls off and chains two tweens: a turn to angle 0 if needed, then the
 * drive. Finish runs when the drive completes, chooses the ending by StateManager::level_type and
 * clears leaving_ for the next tank.
 */
#include "game/screens/LoadNextLevel.h"

#include <cmath>

#include "engine/anim/Tweens.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "game/combat/PlayeMovement.h"
#include "game/match/GameManager.h"
#include "game/match/MasterTracker.h"
#include "game/match/StateManager.h"
#include "game/progress/PlayerProfile.h"
#include "game/screens/LevelEnd.h"

namespace vexmoor {

void LoadNextLevel::OnTriggerEnter2D(engine::Collider2D& other) {
    if (leaving_) return;
    auto* tank = other.gameObject().GetComponentInParent<PlayeMovement>();
    if (!tank || !tank->gameObject().CompareTag(GameManager::kPlayerTag)) return;
    leaving_ = true;
    // The tank drives itself out; its controls must not fight the tweens.
    tank->StopAllCoroutines();
    tank->isMoving = false;
    tank->SetEnabled(false);
    engine::Transform& t = tank->transform();
    // The cast drops the fraction, so an angle of 0.4 counts as 0 and the tank drives without
    // turning.
    const int z = static_cast<int>(t.rotationZ());
    // The tweens finish later, so they hold references they can test instead of raw pointers to
    // the gate and the tank.
    engine::Ref<LoadNextLevel> self(this);
    engine::Ref<engine::GameObject> tankRef(&tank->gameObject());
    auto drive = [self, tankRef] {
        engine::GameObject* go = tankRef.get();
        if (!go) return;
        engine::tween::MoveLocalYTo(go->transform(), kDriveToY, kDriveSeconds).OnComplete([self] {
            if (LoadNextLevel* gate = self.get()) gate->Finish();
        });
    };
    if (z == 0)
        drive();
    else
        engine::tween::RotateTo(t, 0, kTurnSeconds, true).OnComplete(drive);
}

void LoadNextLevel::Finish() {
    const std::string& type = StateManager::level_type;
    if (type == LevelTypes::Tutorial) {
        const int chapter = PlayerProfile::ChapterNumber();
        // The level number must be in place before the tutorial's own end runs.
        if (auto first = GameManager::FirstLevelOfChapter(chapter)) MasterTracker::LevelNumber = *first;
        if (const auto& play = TutorialPlayGame()) play();
    } else if (type == LevelTypes::Daily) {
        if (GameManager* match = GameManager::instance.get())
            match->DailyMapWon();
        else if (LevelEnd* screen = LevelEnd::instance.get())
            screen->ShowEndScreen(false, true);
    } else if (GameManager* match = GameManager::instance.get()) {
        match->LevelCompleted(true);
    }
    leaving_ = false;
}

}  // namespace vexmoor
