// The battle scene's sound effects: each call plays its own clip; a deactivated player is silent.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "game/screens/SoundManager.h"
#include "support/TestEngine.h"

namespace vexmoor {
namespace {

using Call = void (SoundManager::*)();
using Field = engine::Ref<engine::AudioSource> SoundManager::*;

// Pairs each method with the source it should play, as pointers to members, so one loop can check
// them all on the same object.
TEST(SoundManager, EachSoundPlaysItsOwnSourceUnlessSoundIsOff) {
    test::TestEngine t([](engine::Scene& scene) { SoundManager::Create(scene); });
    t.Frame();
    SoundManager& sounds = *SoundManager::instance;
    const std::vector<std::pair<Call, Field>> cases = {
        {&SoundManager::ShotSound, &SoundManager::Shot},
        {&SoundManager::EagleDestroySound, &SoundManager::EagleDestroy},
        {&SoundManager::GameCompletedSound, &SoundManager::GameCompleted},
        {&SoundManager::GameOverSound, &SoundManager::GameOver},
        {&SoundManager::TankDestroySound, &SoundManager::TankDestroy},
        {&SoundManager::BulletWallHitSound, &SoundManager::BulletWallHit},
        {&SoundManager::BulletSteelHitSound, &SoundManager::BulletSteelHit},
        {&SoundManager::NotMovingSound, &SoundManager::NotMoving},
        {&SoundManager::MovingSound, &SoundManager::Moving},
        {&SoundManager::PowerUpTakenSound, &SoundManager::PowerUpTaken},
        {&SoundManager::ButtonClickSound, &SoundManager::Click},
        {&SoundManager::PowerUpShownSound, &SoundManager::PowerUpShown},
    };
    for (const auto& [call, field] : cases) {
        engine::AudioSource& source = *(sounds.*field);
        // Checked first, so that a missing clip is not mistaken for a call that played nothing.
        ASSERT_NE(source.clip, nullptr) << source.gameObject().name();
        // Also catches a mix-up: if an earlier row's call had started this source by mistake, it
        // would still be playing here.
        EXPECT_FALSE(source.isPlaying());
        (sounds.*call)();
        EXPECT_TRUE(source.isPlaying()) << source.gameObject().name();
        // Leaves the source silent, which the check after the loop relies on.
        source.Stop();
    }
    // With the object switched off, the call must return without starting the source.
    sounds.gameObject().SetActive(false);
    sounds.ShotSound();
    EXPECT_FALSE(sounds.Shot->isPlaying());
}

}  // namespace
}  // namespace vexmoor
