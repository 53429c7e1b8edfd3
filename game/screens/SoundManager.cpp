/*
 * Plays the battle's one-shot sounds and blends the two engine loops. Create builds a child source
 * for each clip, and Play or the static Cue starts them. For the hum, the tank reports through
 * EngineRunning, and Update turns the latest report into target levels, moves the current levels
 * towards them and hands them to Blend.
 */
#include "game/screens/SoundManager.h"

#include <algorithm>
#include <array>
#include <utility>

#include "engine/assets/Resources.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace vexmoor {

void SoundManager::Play(const engine::Ref<engine::AudioSource>& source) {
    // Sources that are not active and enabled are skipped, which is how deactivating the parent
    // object silences the effects.
    if (engine::AudioSource* s = source.get(); s && s->isActiveAndEnabled()) s->Play();
}

void SoundManager::EngineRunning(bool moving) {
    SoundManager* s = instance.get();
    if (!s) return;
    // Only the frame number and state are noted; Update does the audible work.
    s->engineReportFrame_ = engine::Time::frameCount();
    s->engineMoving_ = moving;
}

void SoundManager::Blend(engine::AudioSource* loop, float level) {
    if (!loop || !loop->isActiveAndEnabled()) return;
    loop->volume = kEngineVolume * level;
    // Play and Stop are called only when the state has to change, so a running loop is not
    // restarted every frame.
    const bool sounding = loop->isPlaying();
    if (level > 0 && !sounding)
        loop->Play();
    else if (level <= 0 && sounding)
        loop->Stop();
}

void SoundManager::Update() {
    // A report from this frame or the one before (the tank may run after this object): the engine runs.
    const bool running = engineReportFrame_ >= engine::Time::frameCount() - 1 && engine::Time::timeScale > 0;
    // At most one target is 1; with no recent report or a time scale of 0 both are 0 and the hum
    // fades out.
    const float idleTarget = running && !engineMoving_ ? 1.0f : 0.0f;
    const float movingTarget = running && engineMoving_ ? 1.0f : 0.0f;
    // Unscaled time lets the fade finish while the game is paused. A 0.03 second frame moves a
    // level by 0.2, so a full fade takes about five frames.
    const float step = engine::Time::unscaledDeltaTime() / kEngineCrossfadeSeconds;
    auto toward = [step](float level, float target) {
        // The min and max stop the level exactly at its target instead of overshooting.
        return level < target ? std::min(target, level + step) : std::max(target, level - step);
    };
    idleLevel_ = toward(idleLevel_, idleTarget);
    movingLevel_ = toward(movingLevel_, movingTarget);
    Blend(NotMoving.get(), idleLevel_);
    Blend(Moving.get(), movingLevel_);
}

SoundManager& SoundManager::Create(engine::Scene& scene) {
    auto& root = scene.CreateGameObject("SoundManager");
    auto& sounds = root.AddComponent<SoundManager>();
    // The array size must match the list, since a spare slot would hold null pointers that the
    // loop below uses.
    const std::array<std::pair<engine::Ref<engine::AudioSource> SoundManager::*, const char*>, 16> clips{{
        {&SoundManager::Shot, "shot_player"},
        {&SoundManager::EnemyShot, "shot_enemy"},
        {&SoundManager::EagleDestroy, "explosion_eagle"},
        {&SoundManager::GameCompleted, "win"},
        {&SoundManager::TankDestroy, "explosion_tank"},
        {&SoundManager::BulletWallHit, "hit_brick"},
        {&SoundManager::BulletSteelHit, "hit_steel"},
        {&SoundManager::NotMoving, "engine_idle"},
        {&SoundManager::Moving, "engine_move"},
        {&SoundManager::PowerUpTaken, "powerup_taken"},
        {&SoundManager::PowerUpShown, "powerup_shown"},
        {&SoundManager::Click, "ui_click"},
        {&SoundManager::GameOver, "lose"},
        {&SoundManager::ShieldUp, "shield_up"},
        {&SoundManager::StageStart, "stage_start"},
        {&SoundManager::StageClear, "stage_clear"},
    }};
    for (const auto& [field, clip] : clips) {
        auto& child = scene.CreateGameObject(clip);
        child.transform().SetParent(&root.transform(), false);
        auto& source = child.AddComponent<engine::AudioSource>();
        source.clip = engine::Resources::LoadAudioClip(std::string("sounds/sfx/") + clip);
        source.playOnAwake = false;
        sounds.*field = &source;
    }
    // Both loops start silent, and Blend raises their volume once the tank reports.
    for (auto field : {&SoundManager::NotMoving, &SoundManager::Moving}) {
        (sounds.*field)->loop = true;
        (sounds.*field)->volume = 0;
    }
    sounds.Click->bus = engine::AudioMixer::Bus::UI;
    return sounds;
}

}  // namespace vexmoor
