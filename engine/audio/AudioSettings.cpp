/*
 * Passes the mute switch to the current engine's mixer and keeps no copy, so both calls need a
 * current engine.
 */
#include "engine/audio/AudioSettings.h"

#include "engine/audio/AudioMixer.h"
#include "engine/core/Engine.h"
#include "engine/platform/Platform.h"

namespace engine {

void AudioSettings::SetMasterMute(bool muted) { Engine::current().platform().mixer().SetMasterMute(muted); }

bool AudioSettings::masterMute() { return Engine::current().platform().mixer().masterMute(); }

}  // namespace engine
