#include "game/screens/SoundManager.h"

#include <array>
#include <utility>

#include "engine/assets/Resources.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

namespace vexmoor {

void SoundManager::Play(const engine::Ref<engine::AudioSource>& source) {
    if (engine::AudioSource* s = source.get(); s && s->isActiveAndEnabled()) s->Play();
}

SoundManager& SoundManager::Create(engine::Scene& scene) {
    auto& root = scene.CreateGameObject("SoundManager");
    auto& sounds = root.AddComponent<SoundManager>();
    const std::array<std::pair<engine::Ref<engine::AudioSource> SoundManager::*, const char*>, 12> clips{{
        {&SoundManager::Shot, "shot_player"},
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
    }};
    for (const auto& [field, clip] : clips) {
        auto& child = scene.CreateGameObject(clip);
        child.transform().SetParent(&root.transform(), false);
        auto& source = child.AddComponent<engine::AudioSource>();
        source.clip = engine::Resources::LoadAudioClip(std::string("sounds/sfx/") + clip);
        source.playOnAwake = false;
        sounds.*field = &source;
    }
    return sounds;
}

}  // namespace vexmoor
