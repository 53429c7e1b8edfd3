#pragma once
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Component.h"

namespace engine {

// Plays clips at its object. One main voice (Play, Pause, Stop) plus any number of fire-and-forget one-shots.
// Everything it plays stops when it is disabled or destroyed; the app going to the background pauses the
// mixer as a whole, not the sources.
class AudioSource : public Component {
public:
    std::shared_ptr<const AudioClip> clip;
    float volume = 1.0f;  // [0, 1]; changes reach playing voices on the next Update
    bool loop = false;
    bool mute = false;        // plays on, silently
    bool playOnAwake = true;  // plays `clip` each time the source becomes enabled
    AudioMixer::Bus bus = AudioMixer::Bus::Effects;

    void Play();  // from the start, replacing what the main voice played
    void Stop();  // the main voice and every one-shot
    void Pause();
    void UnPause();
    bool isPlaying() const;  // the main voice sounds (not paused, not finished)
    void PlayOneShot(const std::shared_ptr<const AudioClip>& oneShot, float volumeScale = 1.0f);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

private:
    struct OneShot {
        int voice;
        float volumeScale;
    };
    float Loudness(float scale) const { return mute ? 0.0f : volume * scale; }
    void StopEverything();

    int voice_ = 0;
    bool paused_ = false;
    float sentLoudness_ = 0;  // what the mixer was last told, so Update only writes changes
    std::vector<OneShot> oneShots_;
};

}  // namespace engine
