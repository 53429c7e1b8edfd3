#pragma once
#include "engine/core/Component.h"
#include "engine/ui/EventHandlers.h"

namespace engine {
class Toggle;
}

namespace vexmoor {

class Cell;

// Painting the editor's grid with a mouse or a finger: a press held on a cell paints it every
// kRepeatFrames frames, a drag paints each new cell it crosses at once. With the "last_selected" toggle
// on, a paint sets the brush code; off, it steps the cell to its next code.
class DraggableTile : public engine::Component,
                      public engine::IBeginDragHandler,
                      public engine::IDragHandler,
                      public engine::IEndDragHandler {
public:
    static constexpr float kRepeatFrames = 40;

    int last_tile = 1;  // the brush code
    float wait_time = 0;
    engine::Ref<Cell> last_cell;
    bool dragging = false;
    bool last_selected_mode = false;
    engine::Ref<engine::Toggle> last_selected;

    void Update() override;
    void OnBeginDrag(const engine::PointerEventData& data) override;
    void OnDrag(const engine::PointerEventData&) override {}
    void OnEndDrag(const engine::PointerEventData& data) override;

    // A click on a cell paints it, unless this press already did.
    void Click(Cell& cell);

private:
    void Paint(Cell& cell);
    void ReadMode();
    bool paintedThisPress_ = false;
};

}  // namespace vexmoor
