/*
 * Steps one count within 0 to kMaxCount and copies each change into the text; at either end a
 * press changes nothing.
 */
#include "game/editor/levelTanks.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"

namespace vexmoor {

// A text set beforehand is kept; an object without children leaves countText empty, and Show then
// does nothing.
void levelTanks::Awake() {
    if (countText || transform().childCount() == 0) return;
    countText = transform().GetChild(0)->gameObject().GetComponent<engine::Text>();
}

void levelTanks::increaseCount() {
    if (count >= kMaxCount) return;
    ++count;
    Show();
}

void levelTanks::decreaseCount() {
    if (count <= 0) return;
    --count;
    Show();
}

void levelTanks::Show() {
    if (countText) countText->text = std::to_string(count);
}

}  // namespace vexmoor
