#pragma once
#include <memory>
#include <string>

namespace engine {

// Decoded sound data (WAV or OGG), shared by the sources that play it.
class AudioClipData {
public:
    virtual ~AudioClipData() = default;
    virtual const std::string& path() const = 0;
};

// The platform's sound output. Voices are small integer handles; 0 is "no voice".
class AudioMixer {
public:
    enum class Bus { Effects, Music };

    virtual ~AudioMixer() = default;
    virtual std::shared_ptr<AudioClipData> LoadClip(const std::string& path) = 0;  // null when unreadable
    virtual int Play(const std::shared_ptr<AudioClipData>& clip, float volume, bool loop, Bus bus) = 0;
    virtual void Stop(int voice) = 0;
    virtual void Pause(int voice) = 0;
    virtual void Resume(int voice) = 0;
    virtual void SetVolume(int voice, float volume) = 0;
    virtual bool IsPlaying(int voice) const = 0;
    virtual void SetMasterMute(bool muted) = 0;
    virtual bool masterMute() const = 0;
    virtual void PauseAll(bool paused) = 0;  // the app went to the background
};

}  // namespace engine
