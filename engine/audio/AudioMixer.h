#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// Decoded sound data (WAV or OGG), shared by the sources that play it.
class AudioClipData {
public:
    virtual ~AudioClipData() = default;
    virtual const std::string& path() const = 0;
    virtual float length() const = 0;  // seconds; 0 when the file did not say
};

// The platform's sound output. Voices are small integer handles; 0 is "no voice". A voice that has
// finished or was stopped stays dead: every call with it is ignored, even after its channel is reused.
// Every voice plays on a bus; what a voice sounds at is its own volume times its bus's gain.
class AudioMixer {
public:
    // One music voice at a time: a new one replaces the old. UI is the menus' and buttons' sounds.
    enum class Bus { Effects, Music, UI };
    static constexpr int kBusCount = 3;

    virtual ~AudioMixer() = default;
    // Decodes a sound file read by the caller (the asset layer reads every file through the platform).
    // `path` names the clip in logs and records. Null when the bytes are not a sound it can play.
    virtual std::shared_ptr<AudioClipData> LoadClip(const std::string& path,
                                                    const std::vector<std::uint8_t>& bytes) = 0;
    // Volume in [0, 1]. Returns the new voice, or 0 when nothing could be played.
    virtual int Play(const std::shared_ptr<AudioClipData>& clip, float volume, bool loop, Bus bus) = 0;
    virtual void Stop(int voice) = 0;
    virtual void Pause(int voice) = 0;
    virtual void Resume(int voice) = 0;
    virtual void SetVolume(int voice, float volume) = 0;
    // True until the voice finishes or is stopped; a paused voice still counts.
    virtual bool IsPlaying(int voice) const = 0;
    virtual void SetMasterMute(bool muted) = 0;  // silences every voice without stopping any
    virtual bool masterMute() const = 0;
    // Gain in [0, 1] of every voice on the bus, those playing included. 1 until set.
    virtual void SetBusGain(Bus bus, float gain) = 0;
    virtual float busGain(Bus bus) const = 0;
    virtual void PauseAll(
        bool paused) = 0;  // the app went to the background; voices paused one by one stay so
};

}  // namespace engine
