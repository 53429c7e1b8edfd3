/*
 * Turns a held press, a drag or a click into paints on grid cells. Update polls the touches each
 * frame and counts the frames spent over cells, while the drag handlers only flip a flag it reads.
 * Held presses and clicks meet in Paint, which restarts the count and marks the press as used.
 */
#include "game/editor/DraggableTile.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Toggle.h"
#include "game/editor/Cell.h"

namespace vexmoor {

void DraggableTile::ReadMode() {
    // Without a toggle the previous mode stays in force, which is false at the start.
    if (last_selected) last_selected_mode = last_selected->isOn();
}

void DraggableTile::Update() {
    // The mouse counts as a touch while its button is held; a touch that ended this frame is let go.
    const auto& touches = engine::Input::touches();
    const auto held = std::find_if(touches.begin(), touches.end(), [](const engine::Touch& t) {
        return t.phase != engine::Touch::Phase::Ended;
    });
    if (held == touches.end()) {
        wait_time = 0;
        paintedThisPress_ = false;
        return;
    }
    ReadMode();
    engine::GameObject* top = engine::EventSystem::current().RaycastTop(held->position);
    if (!top || !top->CompareTag(Cell::kTag)) return;
    Cell* cell = top->GetComponent<Cell>();
    if (!cell) return;
    wait_time += 1;
    // Comparing with last_cell keeps a drag resting on one cell from painting it every frame; it
    // then waits the full 40 frames.
    const bool newCellInDrag = dragging && last_cell != cell;
    if (newCellInDrag || wait_time >= kRepeatFrames) Paint(*cell);
}

void DraggableTile::Paint(Cell& cell) {
    last_cell = &cell;
    wait_time = 0;
    paintedThisPress_ = true;
    if (last_selected_mode)
        cell.setTile(last_tile);
    else
        cell.createTile();
}

void DraggableTile::Click(Cell& cell) {
    // Otherwise the click ending a long press would step the cell a second time.
    if (paintedThisPress_) return;
    ReadMode();
    Paint(cell);
}

void DraggableTile::OnBeginDrag(const engine::PointerEventData&) { dragging = true; }
void DraggableTile::OnEndDrag(const engine::PointerEventData&) { dragging = false; }

}  // namespace vexmoor
