#pragma once
#include <memory>

#include "engine/audio/AudioMixer.h"

namespace engine {

std::unique_ptr<AudioMixer> CreateSilentMixer();

}  // namespace engine
