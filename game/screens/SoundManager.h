#pragma once
#include "engine/core/Component.h"

namespace engine {
class AudioSource;
}

namespace vexmoor {

// The battle scene's player of sound effects: one source per sound, each played from its start. The
// scene mutes them all by deactivating this object while sound effects are off. It also runs the player
// tank's engine hum: the idle and moving loops crossfade as the tank stops and goes, and both fade out
// while no tank reports (destroyed, paused, between stages).
class SoundManager : public engine::Component {
public:
    static inline engine::Ref<SoundManager> instance;
    static constexpr float kEngineCrossfadeSeconds = 0.15f;
    static constexpr float kEngineVolume = 0.5f;  // the hum sits under the shots

    engine::Ref<engine::AudioSource> Shot, EagleDestroy, GameCompleted, TankDestroy, BulletWallHit,
        BulletSteelHit, NotMoving, Moving, PowerUpTaken, PowerUpShown, Click, GameOver, EnemyShot, ShieldUp,
        StageStart, StageClear;

    void Awake() override { instance = this; }
    void OnDestroy() override {
        if (instance == this) instance = nullptr;
    }
    void Update() override;

    void EagleDestroySound() { Play(EagleDestroy); }
    void ShotSound() { Play(Shot); }
    void EnemyShotSound() { Play(EnemyShot); }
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
    void ShieldUpSound() { Play(ShieldUp); }
    void StageStartSound() { Play(StageStart); }
    void StageClearSound() { Play(StageClear); }

    // Plays one of the sounds above through the scene's player; a scene without one stays silent.
    static void Cue(void (SoundManager::*sound)()) {
        if (SoundManager* s = instance.get()) (s->*sound)();
    }
    // The local player's tank calls this every frame it runs; `moving` while a step is under way.
    static void EngineRunning(bool moving);

    // Levels of the two engine loops, 0 to 1, before kEngineVolume.
    float idleLevel() const { return idleLevel_; }
    float movingLevel() const { return movingLevel_; }

    // Builds the object with a source per sound over the shipped clips, for a scene to place.
    static SoundManager& Create(engine::Scene& scene);

private:
    void Play(const engine::Ref<engine::AudioSource>& source);
    static void Blend(engine::AudioSource* loop, float level);

    long engineReportFrame_ = -1;  // the frame of the last report, so silence follows a missed one
    bool engineMoving_ = false;
    float idleLevel_ = 0, movingLevel_ = 0;
};

}  // namespace vexmoor
