/*
 * Keeps a grid cell's tile code and its picture in step, and passes clicks to the brush. Edits are
 * ignored once the cell is protected.
 */
#include "game/editor/Cell.h"

#include "engine/ui/Image.h"
#include "game/editor/DraggableTile.h"

namespace vexmoor {

void Cell::ShowPicture(int code) {
    if (!image || images.empty()) return;
    const bool known = code >= 0 && code < static_cast<int>(images.size());
    // With five pictures, code 7 shows picture 0 while last_tile remains 7.
    image->SetSprite(images[known ? static_cast<std::size_t>(code) : 0]);
}

void Cell::createTile() {
    if (!isClickable) return;
    ++last_tile;
    // With five pictures, a step from 4 gives 5 and wraps to 0.
    if (last_tile >= static_cast<int>(images.size()) || last_tile < 0) last_tile = 0;
    ShowPicture(last_tile);
}

void Cell::setTile(int tile) {
    if (!isClickable) return;
    last_tile = tile;
    ShowPicture(last_tile);
}

void Cell::clearTile() {
    if (!isClickable) return;
    last_tile = 0;
    ShowPicture(last_tile);
}

void Cell::incrementLast() {
    if (isClickable && brush) brush->last_tile = last_tile;
}

void Cell::setLast(int tile) {
    if (isClickable && brush) brush->last_tile = tile;
}

void Cell::MakeProtected() {
    isClickable = false;
    // Drawn directly because setTile now returns early; last_tile keeps its code.
    ShowPicture(kProtectedPicture);
}

void Cell::OnPointerClick(const engine::PointerEventData&) {
    if (brush) brush->Click(*this);
}

}  // namespace vexmoor
