#pragma once
#include "engine/core/Component.h"

namespace engine {

// Clips the drawing of everything under its object to the object's rectangle, and keeps pointers
// outside it from reaching what is hidden there (a scroll view's viewport).
class RectMask : public Component {};

}  // namespace engine
