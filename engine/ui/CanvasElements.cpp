/*
 * Flattens the scenes' object trees into a draw-ordered list of graphics, each carrying the clip,
 * alpha and raycast blocking it inherits. RootCanvases picks and sorts the starting points, and
 * CollectCanvasElements sends Walker down from each one, passing state by value so that siblings
 * can't affect one another. SyncCanvasLayout stands apart from the walk: it settles positions, so
 * it has to run first if the clips are to match the current layout.
 */
#include "engine/ui/CanvasElements.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

namespace engine {
namespace {

// An unset `a` means no clipping yet, so `b` is taken whole. Rects that miss each other give an
// empty rect, not a negative one: x 0..100 against x 150..200 gives x0 = 150, x1 = 100 and a width
// of 0.
std::optional<Rect> Intersect(const std::optional<Rect>& a, Rect b) {
    if (!a) return b;
    float x0 = std::max(a->x, b.x), y0 = std::max(a->y, b.y);
    float x1 = std::min(a->xMax(), b.xMax()), y1 = std::min(a->yMax(), b.yMax());
    return Rect{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

template <typename T>
T* EnabledComponent(const GameObject& go) {
    T* c = go.GetComponent<T>();
    return c && c->enabled() ? c : nullptr;
}

struct Walker {
    std::vector<CanvasElement>& out;

    void Visit(const GameObject& go, std::optional<Rect> clip, float alpha, bool blocks,
               std::vector<const Transform*> viewports) {
        if (!go.activeSelf() || go.isDestroying()) return;
        for (const CanvasGroup* g : go.GetComponents<CanvasGroup>()) {
            if (!g->enabled()) continue;
            alpha *= g->alpha;
            blocks = blocks && g->blocksRaycasts;
        }
        // Pushed before this object's own mask narrows `clip`, so a mask or viewport clips its
        // descendants but not its own graphics.
        for (Graphic* g : go.GetComponents<Graphic>())
            if (g->enabled()) out.push_back({g, clip, alpha, blocks});

        // The viewport may be this very object or one further down, so it is recorded before the
        // check below and handed on to the children.
        if (const ScrollRect* scroll = EnabledComponent<ScrollRect>(go))
            if (const RectTransform* viewport = scroll->viewportOrSelf()) viewports.push_back(viewport);
        bool isViewport = std::find(viewports.begin(), viewports.end(), &go.transform()) != viewports.end();
        auto* rt = dynamic_cast<const RectTransform*>(&go.transform());
        if (rt && (isViewport || EnabledComponent<RectMask>(go))) clip = Intersect(clip, rt->screenRect());

        for (const Transform* child : go.transform().children())
            Visit(child->gameObject(), clip, alpha, blocks, viewports);
    }
};

}  // namespace

std::vector<Canvas*> RootCanvases(const std::vector<Scene*>& scenes) {
    std::vector<Canvas*> roots;
    for (Scene* scene : scenes) {
        for (const auto& go : scene->objects()) {
            if (go->isDestroying() || !go->activeInHierarchy()) continue;
            Canvas* canvas = EnabledComponent<Canvas>(*go);
            if (!canvas) continue;
            bool nested = false;
            // Any Canvas above makes this one nested, even a disabled one. The graphics of a
            // nested canvas are collected during its root's walk.
            for (const Transform* t = go->transform().parent(); t && !nested; t = t->parent())
                nested = t->gameObject().GetComponent<Canvas>() != nullptr;
            if (!nested) roots.push_back(canvas);
        }
    }
    std::stable_sort(roots.begin(), roots.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return roots;
}

std::vector<CanvasElement> CollectCanvasElements(const std::vector<Scene*>& scenes) {
    std::vector<CanvasElement> out;
    Walker walker{out};
    for (Canvas* canvas : RootCanvases(scenes)) {
        const GameObject& root = canvas->gameObject();
        // Groups above a root canvas (it may sit under a plain object) still count.
        const Transform* parent = root.transform().parent();
        float alpha = parent ? CanvasGroup::AlphaOf(parent->gameObject()) : 1.0f;
        bool blocks = !parent || CanvasGroup::AllowsRaycasts(parent->gameObject());
        walker.Visit(root, std::nullopt, alpha, blocks, {});
    }
    return out;
}

void SyncCanvasLayout(const std::vector<Scene*>& scenes) {
    for (Scene* scene : scenes)
        for (const auto& go : scene->objects())
            if (!go->isDestroying() && go->activeInHierarchy())
                for (GridLayoutGroup* grid : go->GetComponents<GridLayoutGroup>())
                    if (grid->enabled()) grid->Arrange();
    // A second pass, because a grid in any scene may still move cells in the first. Unlike that
    // pass, it includes inactive objects.
    for (Scene* scene : scenes)
        for (const auto& go : scene->objects())
            if (auto* rt = dynamic_cast<RectTransform*>(&go->transform()); rt && !go->isDestroying())
                rt->SyncLayout();
}

}  // namespace engine
