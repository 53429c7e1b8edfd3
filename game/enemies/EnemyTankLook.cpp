/*
 * Chooses an enemy tank's body picture once a frame. Start loads the pictures for the tank's kind,
 * LateUpdate reads the animator's flags, and PictureFor turns them and the clock into one picture,
 * which reaches the renderer only when it differs from the one shown.
 */
#include "game/enemies/EnemyTankLook.h"

#include <cmath>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "engine/render/SpriteRenderer.h"
#include "game/enemies/AIController.h"
#include "game/enemies/EnemyKinds.h"
#include "game/scenes/BattleSprites.h"

namespace vexmoor {

void EnemyTankLook::Start() {
    // The kind must be set before Start runs, as the names are built only here. A small tank loads
    // "tanks/grunt_0" and "tanks/grunt_1", with "tanks/grunt_marked_0" and "tanks/grunt_marked_1"
    // for the blink.
    const std::string base = "tanks/" + std::string(KindOf(kind).progressionKey);
    for (std::size_t f = 0; f < frames_.size(); ++f) {
        frames_[f] = BattleSprite(base + "_" + std::to_string(f));
        marked_[f] = BattleSprite(base + "_marked_" + std::to_string(f));
    }
    if (kind != TankType::ArmoredTank) return;
    // The director holds the four damage pictures; a tank outside a battle loads its own.
    if (const AIController* director = AIController::instance.get()) {
        // Listed from one point to four, because PictureFor looks up health minus one.
        damaged_ = {director->OneHealthArmoredImage, director->TwoHealthArmoredImage,
                    director->ThreeHealthArmoredImage, director->FourHealthArmoredImage};
    } else {
        for (int hp = 1; hp <= kArmoredPictures; ++hp)
            damaged_[static_cast<std::size_t>(hp - 1)] =
                BattleSprite("tanks/brawler_hp" + std::to_string(hp));
    }
}

std::shared_ptr<const engine::Sprite> EnemyTankLook::PictureFor(bool moving, bool marked, int health,
                                                                double seconds) const {
    // The tread changes 8 times a second: at 0.2 s, 1.6 gives frame 1; at 0.3 s, 2.4 wraps to 0.4
    // and gives frame 0.
    const auto tread = moving ? static_cast<std::size_t>(std::fmod(seconds * kTreadFps, 2.0)) : 0;
    // Odd quarter seconds show the marked colours: 0.3 s falls in quarter 1 and is marked, 0.6 s
    // in quarter 2 and is not.
    const bool blinkOn = marked && static_cast<long long>(seconds / kBlinkSeconds) % 2 == 1;
    if (blinkOn) return marked_[tread];
    // The damage picture has no tread frames, so it stays the same while moving. Health outside 1
    // to 4 falls through to the plain frames.
    if (kind == TankType::ArmoredTank && health >= 1 && health <= kArmoredPictures)
        return damaged_[static_cast<std::size_t>(health - 1)];
    return frames_[tread];
}

void EnemyTankLook::LateUpdate() {
    auto* animator = GetComponent<engine::Animator>();
    auto* renderer = GetComponent<engine::SpriteRenderer>();
    if (!animator || !renderer) return;
    const int health = kind == TankType::ArmoredTank ? animator->GetInteger("Health") : 0;
    auto picture = PictureFor(animator->GetBool("IsMoving"), animator->GetBool("IsPowerUp"), health,
                              engine::Time::time());
    // A picture that failed to load leaves the last one on screen.
    if (picture && picture != shown_) {
        renderer->SetSprite(picture);
        shown_ = std::move(picture);
    }
}

}  // namespace vexmoor
