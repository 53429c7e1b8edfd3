/*
 * Writes a player's remaining tanks and score into the panel, and keeps a decorative object
 * turning. Both panel methods compute from their arguments and shared match data, so they can be
 * called again at any time with new totals.
 */
#include "game/combat/PlayerInfoScript.h"

#include <array>
#include <string>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/match/GameManager.h"
#include "game/match/MasterTracker.h"

namespace vexmoor {

void PlayerInfoScript::UpdatePlayerLives(int iLives) {
    const GameManager* match = GameManager::instance.get();
    if (!match) return;
    // With three images and iLives at 2, images 0 and 1 show a tank and image 2 a destroyed one.
    for (std::size_t i = 0; i < PlayerTankReserveImage.size(); ++i)
        if (engine::Image* image = PlayerTankReserveImage[i].get())
            image->SetSprite(static_cast<int>(i) < iLives ? match->PlayerTankImage
                                                          : match->PlayerTankDestroyedImage);
}

void PlayerInfoScript::GetCurrentLevelScore(int iPrvScore, int iSmall, int iFast, int iBig, int iArmored) {
    // The points per kind, as the tracker holds them (its initial values when none lives yet).
    constexpr std::array<int, 4> kInitialPoints{100, 200, 300, 400};
    const MasterTracker* t = MasterTracker::instance.get();
    const std::array<int, 4> points =
        t ? std::array<int, 4>{t->smallTankPoints, t->fastTankPoints, t->bigTankPoints, t->armoredTankPoints}
          : kInitialPoints;
    // Must keep the order of the points array. With the initial points, 1000 carried over plus 2
    // small and 1 armored gives 1600.
    const std::array<int, 4> kills{iSmall, iFast, iBig, iArmored};
    long long score = iPrvScore;
    for (std::size_t i = 0; i < kills.size(); ++i)
        score += static_cast<long long>(kills[i]) * points[i];
    if (txt_ScoreValue) txt_ScoreValue->text = std::to_string(score);
}

void Rotate::Start() { angle = transform().localEulerAngles(); }

void Rotate::Update() {
    angle.y += kDegreesPerSecond * engine::Time::deltaTime();
    transform().SetLocalEulerAngles(angle);
}

}  // namespace vexmoor
