#pragma once

namespace engine {

// The one switch that silences the whole game (a settings screen, a phone call). Sources keep playing
// silently, so sound comes back in step when the mute is lifted.
class AudioSettings {
public:
    static void SetMasterMute(bool muted);
    static bool masterMute();
};

}  // namespace engine
