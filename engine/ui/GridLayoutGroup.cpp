/*
 * Places the active child rects in rows from the top left, and can resize its own height to fit
 * them.
 */
#include "engine/ui/GridLayoutGroup.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

int GridLayoutGroup::columns() const {
    if (constraintCount > 0) return constraintCount;
    auto* rt = dynamic_cast<const RectTransform*>(&transform());
    if (!rt) return 1;
    // n cells have only n - 1 gaps, so one spacing is added to the room: width 320 with cells of
    // 100 and spacing 10 gives 330 / 110 = 3 columns. The result is at least 1, as Arrange divides
    // by it.
    float room = rt->rect().width - padding.left - padding.right + spacing.x;
    float step = cellSize.x + spacing.x;
    return step > 0 ? std::max(1, static_cast<int>(std::floor(room / step))) : 1;
}

void GridLayoutGroup::Arrange() {
    auto* rt = dynamic_cast<RectTransform*>(&transform());
    if (!rt) return;
    std::vector<RectTransform*> cells;
    for (Transform* child : rt->children())
        if (auto* c = dynamic_cast<RectTransform*>(child); c && c->gameObject().activeSelf())
            cells.push_back(c);

    int cols = columns();
    if (fitHeight) {
        // Rounds up: 7 cells in 3 columns make 3 rows, and no cells make 0.
        int rows = (static_cast<int>(cells.size()) + cols - 1) / cols;
        float height = padding.top + padding.bottom + rows * cellSize.y + std::max(0, rows - 1) * spacing.y;
        float spanned = rt->rect().height - rt->sizeDelta.y;  // what the anchors give
        // sizeDelta is added to the anchors' span, so a height of 170 over a span of 200 needs
        // -30.
        rt->sizeDelta.y = height - spanned;
    }
    for (std::size_t i = 0; i < cells.size(); ++i) {
        int col = static_cast<int>(i) % cols, row = static_cast<int>(i) / cols;
        RectTransform& cell = *cells[i];
        cell.anchorMin = cell.anchorMax = cell.pivot = {0, 1};
        cell.sizeDelta = cellSize;
        cell.anchoredPosition = {padding.left + col * (cellSize.x + spacing.x),
                                 -(padding.top + row * (cellSize.y + spacing.y))};
    }
}

}  // namespace engine
