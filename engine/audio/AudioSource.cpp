/*
 * Drives one replaceable main voice and a list of one-shot voices on the platform's mixer. Play
 * and PlayOneShot start voices at a clamped loudness, Update passes on later changes, and
 * disabling or destroying the source stops them all. A voice_ of 0 means there is no main voice.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"

namespace engine {
namespace {

AudioMixer& Mixer() { return Engine::current().platform().mixer(); }

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

}  // namespace

void AudioSource::Play() {
    if (!isActiveAndEnabled()) {
        Log::Warning("AudioSource.Play: '{}' is not active; nothing plays", name());
        return;
    }
    // The old voice ends before the clip is checked, so Play without a clip still silences the
    // source.
    if (voice_) Mixer().Stop(voice_);
    voice_ = 0;
    paused_ = false;
    if (!clip || !clip->data) return;
    sentLoudness_ = Clamp01(Loudness(1.0f));
    voice_ = Mixer().Play(clip->data, sentLoudness_, loop, bus);
}

void AudioSource::Stop() {
    // Without a current engine there is no mixer to call, so OnDisable and OnDestroy do nothing
    // then.
    if (!Engine::hasCurrent()) return;
    StopEverything();
}

void AudioSource::StopEverything() {
    if (voice_) Mixer().Stop(voice_);
    for (const auto& shot : oneShots_)
        Mixer().Stop(shot.voice);
    voice_ = 0;
    paused_ = false;
    oneShots_.clear();
}

void AudioSource::Pause() {
    if (!voice_ || paused_) return;
    Mixer().Pause(voice_);
    paused_ = true;
}

void AudioSource::UnPause() {
    if (!voice_ || !paused_) return;
    Mixer().Resume(voice_);
    paused_ = false;
}

bool AudioSource::isPlaying() const { return voice_ && !paused_ && Mixer().IsPlaying(voice_); }

void AudioSource::PlayOneShot(const std::shared_ptr<const AudioClip>& oneShot, float volumeScale) {
    if (!isActiveAndEnabled()) {
        Log::Warning("AudioSource.PlayOneShot: '{}' is not active; nothing plays", name());
        return;
    }
    if (!oneShot || !oneShot->data) return;
    // Only negative scales are cut here; the product is clamped afterwards, so volume 0.5 with
    // scale 1.5 plays at 0.75.
    float scale = std::max(volumeScale, 0.0f);
    int voice = Mixer().Play(oneShot->data, Clamp01(Loudness(scale)), false, bus);
    if (voice) oneShots_.push_back({voice, scale});
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Stop(); }

void AudioSource::Update() {
    AudioMixer& mixer = Mixer();
    // Runs before the early return below, so finished one-shots leave the list even while the
    // loudness stays the same.
    std::erase_if(oneShots_, [&](const OneShot& s) { return !mixer.IsPlaying(s.voice); });
    float loudness = Clamp01(Loudness(1.0f));
    if (loudness == sentLoudness_) return;
    sentLoudness_ = loudness;
    if (voice_) mixer.SetVolume(voice_, loudness);
    for (const auto& shot : oneShots_)
        mixer.SetVolume(shot.voice, Clamp01(Loudness(shot.volumeScale)));
}

}  // namespace engine
