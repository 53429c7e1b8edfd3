#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

// The root of a UI tree, drawn over the world. Its rectangle is the reference resolution scaled to fit the
// screen (matched on height for landscape), so layouts hold on any window or phone.
class Canvas : public Component {
public:
    Vector2 referenceResolution{1920, 1080};
    int sortingOrder = 0;  // higher canvases draw later and catch pointers first
};

}  // namespace engine
