#pragma once
#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioMixer.h"

namespace engine {

// One call of Play, as the game made it.
struct PlayRecord {
    int voice;
    std::string clip;  // the clip's path
    float volume;
    bool loop;
    AudioMixer::Bus bus;
    long frame;  // Time::frameCount() when it was played
};

// One voice stopped by a caller (not one that ran out by itself).
struct StopRecord {
    int voice;
    std::string clip;
    long frame;
};

// The mixer of headless runs: no sound, but it keeps a log of what was played and stopped, and tells
// whether a voice would still be sounding. A one-shot sounds for its clip's length in real time (paused
// time excluded); a clip of unknown length ends at once; a loop sounds until stopped. Voice numbers are
// never reused. Tests reach it with `dynamic_cast<SilentMixer*>(&engine.platform().mixer())`.
class SilentMixer final : public AudioMixer {
public:
    std::shared_ptr<AudioClipData> LoadClip(const std::string& path,
                                            const std::vector<std::uint8_t>& bytes) override;
    int Play(const std::shared_ptr<AudioClipData>& clip, float volume, bool loop, Bus bus) override;
    void Stop(int voice) override;
    void Pause(int voice) override;
    void Resume(int voice) override;
    void SetVolume(int voice, float volume) override;
    bool IsPlaying(int voice) const override;
    void SetMasterMute(bool muted) override { muted_ = muted; }
    bool masterMute() const override { return muted_; }
    void SetBusGain(Bus bus, float gain) override;
    float busGain(Bus bus) const override { return busGains_[static_cast<std::size_t>(bus)]; }
    void PauseAll(bool paused) override;

    const std::vector<PlayRecord>& plays() const { return plays_; }
    const std::vector<StopRecord>& stops() const { return stops_; }
    float volumeOf(int voice) const;  // the voice's current volume; 0 for an unknown voice
    // What the voice would sound at: its volume times its bus's gain, 0 while muted or not sounding.
    float loudnessOf(int voice) const;
    bool isPaused(int voice) const;  // paused one by one, or with everything
    bool allPaused() const { return allPaused_; }
    void ClearRecords();

private:
    struct Voice {
        std::string clip;
        float length;
        float volume;
        bool loop;
        Bus bus;
        double played = 0;  // real seconds sounded up to `since`
        double since;       // when `played` was last brought up to date
        bool paused = false;
        bool stopped = false;
    };
    double PlayedSeconds(const Voice& v) const;
    bool Sounding(const Voice& v) const;
    Voice* Find(int voice);
    const Voice* Find(int voice) const;
    void StopVoice(int id, Voice& v);
    void Settle(Voice& v);  // books the time sounded so far before a pause changes

    std::map<int, Voice> voices_;
    std::vector<PlayRecord> plays_;
    std::vector<StopRecord> stops_;
    int nextVoice_ = 1;
    int musicVoice_ = 0;
    bool muted_ = false;
    bool allPaused_ = false;
    std::array<float, kBusCount> busGains_{1.0f, 1.0f, 1.0f};
};

std::unique_ptr<AudioMixer> CreateSilentMixer();

}  // namespace engine
