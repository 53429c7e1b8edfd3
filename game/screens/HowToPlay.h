#pragma once

namespace vexmoor {

// What the help screens say.
inline constexpr const char* kHowToPlay =
    "Drive with the joystick or the d-pad, fire with the button on the right. Keep the Eagle safe and "
    "destroy every enemy, then drive through the gate.";

}  // namespace vexmoor
