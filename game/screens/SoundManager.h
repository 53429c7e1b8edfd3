#pragma once
#include "engine/core/Component.h"

namespace engine {
class AudioSource;
}

namespace vexmoor {

// The battle scene's player of sound effects: one source per sound, each played from its start. The
// scene mutes them all by deactivating this object while sound effects are off.
class SoundManager : public engine::Component {
public:
    static inline engine::Ref<SoundManager> instance;

    engine::Ref<engine::AudioSource> Shot, EagleDestroy, GameCompleted, TankDestroy, BulletWallHit,
        BulletSteelHit, NotMoving, Moving, PowerUpTaken, PowerUpShown, Click, GameOver;

    void Awake() override { instance = this; }
    void OnDestroy() override {
        if (instance == this) instance = nullptr;
    }

    void EagleDestroySound() { Play(EagleDestroy); }
    void ShotSound() { Play(Shot); }
    void GameCompletedSound() { Play(GameCompleted); }
    void GameOverSound() { Play(GameOver); }
    void TankDestroySound() { Play(TankDestroy); }
    void BulletWallHitSound() { Play(BulletWallHit); }
    void BulletSteelHitSound() { Play(BulletSteelHit); }
    void NotMovingSound() { Play(NotMoving); }
    void MovingSound() { Play(Moving); }
    void PowerUpTakenSound() { Play(PowerUpTaken); }
    void ButtonClickSound() { Play(Click); }
    void PowerUpShownSound() { Play(PowerUpShown); }

    // Plays one of the sounds above through the scene's player; a scene without one stays silent.
    static void Cue(void (SoundManager::*sound)()) {
        if (SoundManager* s = instance.get()) (s->*sound)();
    }

    // Builds the object with a source per sound over the shipped clips, for a scene to place.
    static SoundManager& Create(engine::Scene& scene);

private:
    void Play(const engine::Ref<engine::AudioSource>& source);
};

}  // namespace vexmoor
