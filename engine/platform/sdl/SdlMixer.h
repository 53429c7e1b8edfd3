#pragma once
#include <array>
#include <memory>
#include <vector>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/Limiter.h"

namespace engine {

// The mixer over SDL_mixer: 44.1 kHz stereo, every clip decoded whole into memory and played on a channel.
// Channel 0 is kept for the music bus; effects take the first free one of the rest. A voice is its channel
// plus the channel's generation, so a voice that has ended never touches the sound that reused its channel.
// A channel's volume is the voice's volume times its bus's gain and the mix's headroom; the summed output
// goes through the master limiter, so a loud moment is turned down rather than clipped.
// When no audio device opens, it says so once and carries on as the silent mixer.
class SdlMixer final : public AudioMixer {
public:
    SdlMixer();
    ~SdlMixer() override;
    SdlMixer(const SdlMixer&) = delete;
    SdlMixer& operator=(const SdlMixer&) = delete;

    bool hasDevice() const { return fallback_ == nullptr; }

    std::shared_ptr<AudioClipData> LoadClip(const std::string& path,
                                            const std::vector<std::uint8_t>& bytes) override;
    int Play(const std::shared_ptr<AudioClipData>& clip, float volume, bool loop, Bus bus) override;
    void Stop(int voice) override;
    void Pause(int voice) override;
    void Resume(int voice) override;
    void SetVolume(int voice, float volume) override;
    bool IsPlaying(int voice) const override;
    void SetMasterMute(bool muted) override;
    bool masterMute() const override;
    void SetBusGain(Bus bus, float gain) override;
    float busGain(Bus bus) const override;
    void PauseAll(bool paused) override;

private:
    struct Channel {
        int generation = 0;
        float volume = 1.0f;
        bool pausedByCaller = false;  // stays paused when the app comes back
        Bus bus = Bus::Effects;
    };
    int ChannelOf(int voice) const;  // -1 unless the voice is the channel's current sound
    void ApplyVolume(int channel);

    std::unique_ptr<AudioMixer> fallback_;  // set when there is no device
    std::shared_ptr<bool> deviceOpen_;      // clips outliving the mixer must not free into a closed device
    std::vector<Channel> channels_;
    bool muted_ = false;
    bool allPaused_ = false;
    std::array<float, kBusCount> busGains_{1.0f, 1.0f, 1.0f};
    std::unique_ptr<Limiter> limiter_;  // touched only by the audio thread once installed
};

std::unique_ptr<AudioMixer> CreateSdlMixer();

}  // namespace engine
