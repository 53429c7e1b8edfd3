#include "game/screens/ClickSound.h"

#include "engine/assets/Resources.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Objects.h"
#include "engine/core/Scene.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Button.h"
#include "game/progress/PlayerProfile.h"

namespace vexmoor::ClickSound {
namespace {

// The mix: music under the effects, the menus' clicks between.
constexpr float kMusicGain = 0.55f;
constexpr float kEffectsGain = 0.8f;
constexpr float kUiGain = 0.6f;

engine::Ref<engine::AudioSource> player;  // dies with its engine

}  // namespace

void Install(engine::Scene& scene) {
    engine::AudioMixer& mixer = engine::Engine::current().platform().mixer();
    mixer.SetBusGain(engine::AudioMixer::Bus::Music, kMusicGain);
    mixer.SetBusGain(engine::AudioMixer::Bus::Effects, kEffectsGain);
    mixer.SetBusGain(engine::AudioMixer::Bus::UI, kUiGain);
    engine::Button::onAnyPress() = [](engine::Button&) { Play(); };
    if (player) return;
    auto& object = scene.CreateGameObject("ClickSound");
    auto& source = object.AddComponent<engine::AudioSource>();
    source.clip = engine::Resources::LoadAudioClip(kClip);
    source.playOnAwake = false;
    source.bus = engine::AudioMixer::Bus::UI;
    player = &source;
}

void Play() {
    engine::AudioSource* source = player.get();
    if (!source || !source->clip || !PlayerProfile::SoundFX()) return;
    // Kept across loads from the first click on, so a click that changes the scene is heard whole.
    engine::DontDestroyOnLoad(source->gameObject());
    source->PlayOneShot(source->clip);
}

}  // namespace vexmoor::ClickSound
