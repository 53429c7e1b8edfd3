#pragma once
#include <string>

namespace engine {

// A call at a point of a clip: the handlers registered under `function` on the animated object's
// components run when playback passes `time`. The parameters are for handlers that take the event.
struct AnimationEvent {
    float time = 0;  // seconds from the clip's start
    std::string function{};
    float floatParameter = 0;
    int intParameter = 0;
    std::string stringParameter{};
};

}  // namespace engine
