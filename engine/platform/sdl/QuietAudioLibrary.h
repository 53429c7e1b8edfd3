#pragma once

namespace engine {

// The Linux sound library writes its own error lines to stderr (up to nine when there is no sound card)
// before SDL reports the failure. This routes them nowhere, so the mixer's one line is all a player sees.
// Does nothing where that library is absent or on other systems.
void QuietSystemAudioLibrary();

}  // namespace engine
