#pragma once
#include <map>
#include <string>
#include <vector>

#include "content/tools/GeneratedFile.h"

namespace vexmoor::content {

struct SoundSources {
    std::string effects;                       // content/sound/effects.txt
    std::map<std::string, std::string> songs;  // content/sound/music/<name>.txt by name
};

// One-shot effects go to sounds/sfx/, looping songs to sounds/music/, short songs (stings) to sounds/sfx/.
std::vector<GeneratedFile> BuildSounds(const SoundSources& sources);

// The samples of one song, for tests and tools: a sixteenth-note step sequencer over patches.
std::vector<double> RenderSong(const std::string& text, const std::string& name, bool* loops = nullptr);

}  // namespace vexmoor::content
