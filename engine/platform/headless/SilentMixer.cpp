/*
 * Imitates playback by timekeeping alone. Play books a voice under a new number, and whether it
 * still sounds is worked out on demand from its played seconds, its clip's length and its flags;
 * no timer ends it. Code that changes a pause flag must first settle the time sounded so far,
 * because the stretch since the last settling is judged by the flags as they stand. Plays and
 * caller-made stops also go into records that grow until they are cleared.
 */
#include "engine/platform/headless/SilentMixer.h"

#include <algorithm>

#include "engine/audio/SoundFileInfo.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

class SilentClip final : public AudioClipData {
public:
    SilentClip(std::string path, float length) : path_(std::move(path)), length_(length) {}
    const std::string& path() const override { return path_; }
    float length() const override { return length_; }

private:
    std::string path_;
    float length_;
};

double Now() { return Time::realtimeSinceStartup(); }

}  // namespace

std::shared_ptr<AudioClipData> SilentMixer::LoadClip(const std::string& path,
                                                     const std::vector<std::uint8_t>& bytes) {
    // What is plainly not a sound file is refused, as a real mixer would refuse it.
    if (!LooksLikeSoundFile(bytes)) return nullptr;
    return std::make_shared<SilentClip>(path, SoundLengthSeconds(bytes).value_or(0.0f));
}

int SilentMixer::Play(const std::shared_ptr<AudioClipData>& clip, float volume, bool loop, Bus bus) {
    if (!clip) return 0;
    // The music bus holds one voice: the previous one is stopped first, and its stop is recorded
    // only if it was still sounding.
    if (bus == Bus::Music && musicVoice_)
        if (Voice* old = Find(musicVoice_)) StopVoice(musicVoice_, *old);
    int id = nextVoice_++;
    volume = std::clamp(volume, 0.0f, 1.0f);
    voices_[id] = Voice{clip->path(), clip->length(), volume, loop, bus, 0, Now()};
    if (bus == Bus::Music) musicVoice_ = id;
    plays_.push_back({id, clip->path(), volume, loop, bus, Time::frameCount()});
    return id;
}

void SilentMixer::Stop(int voice) {
    if (Voice* v = Find(voice)) StopVoice(voice, *v);
}

void SilentMixer::StopVoice(int id, Voice& v) {
    if (!Sounding(v)) return;  // ran out already: nothing to stop
    v.stopped = true;
    stops_.push_back({id, v.clip, Time::frameCount()});
}

void SilentMixer::Settle(Voice& v) {
    double now = Now();
    if (!v.paused && !allPaused_ && !v.stopped) v.played += now - v.since;
    // Moves forward even while paused, which is how paused time gets dropped: 2 s played, then 5 s
    // paused, still settles to 2 s on resuming.
    v.since = now;
}

void SilentMixer::Pause(int voice) {
    Voice* v = Find(voice);
    if (!v || !Sounding(*v)) return;
    Settle(*v);
    v->paused = true;
}

void SilentMixer::Resume(int voice) {
    Voice* v = Find(voice);
    if (!v || !Sounding(*v)) return;
    Settle(*v);
    v->paused = false;
}

void SilentMixer::SetVolume(int voice, float volume) {
    if (Voice* v = Find(voice); v && Sounding(*v)) v->volume = std::clamp(volume, 0.0f, 1.0f);
}

bool SilentMixer::IsPlaying(int voice) const {
    const Voice* v = Find(voice);
    return v && Sounding(*v);
}

void SilentMixer::PauseAll(bool paused) {
    if (paused == allPaused_) return;
    // Settling has to come before the flag flips; afterwards, the stretch just sounded would count
    // as paused, or the pause as sounded.
    for (auto& [id, v] : voices_)
        Settle(v);
    allPaused_ = paused;
}

void SilentMixer::SetBusGain(Bus bus, float gain) {
    busGains_[static_cast<std::size_t>(bus)] = std::clamp(gain, 0.0f, 1.0f);
}

float SilentMixer::loudnessOf(int voice) const {
    const Voice* v = Find(voice);
    if (!v || muted_ || !Sounding(*v)) return 0.0f;
    return v->volume * busGain(v->bus);
}

float SilentMixer::volumeOf(int voice) const {
    const Voice* v = Find(voice);
    // Voices stay in the map after they end, so a finished one still reports its last volume.
    return v ? v->volume : 0.0f;
}

bool SilentMixer::isPaused(int voice) const {
    const Voice* v = Find(voice);
    return v && Sounding(*v) && (v->paused || allPaused_);
}

void SilentMixer::ClearRecords() {
    plays_.clear();
    stops_.clear();
}

// Adds the unsettled stretch without storing it, so const queries can use it: 1.5 s settled plus
// 0.5 s running gives 2.0.
double SilentMixer::PlayedSeconds(const Voice& v) const {
    bool running = !v.paused && !allPaused_ && !v.stopped;
    return v.played + (running ? Now() - v.since : 0.0);
}

bool SilentMixer::Sounding(const Voice& v) const {
    if (v.stopped) return false;
    // The strict comparison makes a one-shot of length 0 finished from the start.
    return v.loop || PlayedSeconds(v) < v.length;
}

SilentMixer::Voice* SilentMixer::Find(int voice) {
    auto it = voices_.find(voice);
    return it == voices_.end() ? nullptr : &it->second;
}

const SilentMixer::Voice* SilentMixer::Find(int voice) const {
    auto it = voices_.find(voice);
    return it == voices_.end() ? nullptr : &it->second;
}

std::unique_ptr<AudioMixer> CreateSilentMixer() { return std::make_unique<SilentMixer>(); }

}  // namespace engine
