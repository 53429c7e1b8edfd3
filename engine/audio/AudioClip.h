#pragma once
#include <memory>
#include <string>

#include "engine/audio/AudioMixer.h"

namespace engine {

// A sound asset: the decoded data the mixer plays and what scripts may ask of it. Shared by the sources
// that use it (Resources::LoadAudioClip caches one per path).
struct AudioClip {
    std::string name;  // the file name without folder or extension ("shot")
    std::string path;  // as loaded, under resources/ ("Sounds/shot")
    std::shared_ptr<AudioClipData> data;
    float length = 0;  // seconds; 0 when unknown
};

}  // namespace engine
