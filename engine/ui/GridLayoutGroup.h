#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

// Lays the active children out in a grid of equal cells, row by row from the upper-left corner (a level
// list's entries). The layout is applied once a frame, before the UI handles pointers and before drawing.
class GridLayoutGroup : public Component {
public:
    struct Padding {
        float left = 0, right = 0, top = 0, bottom = 0;
    };

    Vector2 cellSize{100, 100};  // canvas units
    Vector2 spacing;             // between cells
    Padding padding;
    int constraintCount = 0;  // columns; 0 fits as many as the width takes
    bool fitHeight = false;   // resize this rectangle's height to hold every row (a scroll view's content)

    int columns() const;
    void Arrange();
};

}  // namespace engine
