#include "game/screens/ClickSound.h"

#include "engine/assets/Resources.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Objects.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Button.h"
#include "game/progress/PlayerProfile.h"

namespace vexmoor::ClickSound {
namespace {

// The mix: music under the effects, the menus' clicks between.
constexpr float kMusicGain = 0.55f;
constexpr float kEffectsGain = 0.8f;
constexpr float kUiGain = 0.6f;

engine::Ref<engine::AudioSource> player;

engine::AudioSource* Player() {
    if (engine::AudioSource* source = player.get()) return source;
    auto& object = engine::Engine::current().scenes().active().CreateGameObject("ClickSound");
    engine::DontDestroyOnLoad(object);
    auto& source = object.AddComponent<engine::AudioSource>();
    source.clip = engine::Resources::LoadAudioClip(kClip);
    source.playOnAwake = false;
    source.bus = engine::AudioMixer::Bus::UI;
    player = &source;
    return &source;
}

}  // namespace

void Install(engine::Engine& engine) {
    engine::AudioMixer& mixer = engine.platform().mixer();
    mixer.SetBusGain(engine::AudioMixer::Bus::Music, kMusicGain);
    mixer.SetBusGain(engine::AudioMixer::Bus::Effects, kEffectsGain);
    mixer.SetBusGain(engine::AudioMixer::Bus::UI, kUiGain);
    engine::Button::onAnyPress = [](engine::Button&) { Play(); };
}

void Play() {
    if (!engine::Engine::hasCurrent() || !PlayerProfile::SoundFX()) return;
    engine::AudioSource* source = Player();
    if (source && source->clip) source->PlayOneShot(source->clip);
}

}  // namespace vexmoor::ClickSound
