/*
 * Scrolls a content rectangle under a viewport by changing the content's anchoredPosition.
 * Dragging, setting a normalized position and centring on a target each work out a move in the
 * viewport's local space, apply it, let Clamp pull the content back over the viewport, and then
 * invoke onValueChanged. Bounds are measured afresh at each step, so the order of move, clamp,
 * notify gives listeners the settled position.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>

#include "engine/ui/RectTransform.h"

namespace engine {
namespace {
// How far the content must move along one axis so that it covers [viewMin, viewMax], or rests at
// `restAtMax`'s end when it is too small to cover it.
float CoverShift(float viewMin, float viewMax, float contentMin, float contentMax, bool restAtMax) {
    if (contentMax - contentMin <= viewMax - viewMin)
        return restAtMax ? viewMax - contentMax : viewMin - contentMin;
    // With the view at [0, 100], content at [20, 200] moves by -20 and content at [-50, 90] by
    // +10. Checking one edge at a time is enough, as content larger than the view cannot leave
    // gaps at both ends.
    if (contentMin > viewMin) return viewMin - contentMin;
    if (contentMax < viewMax) return viewMax - contentMax;
    return 0;
}

// Gives the share of the spare length that lies before the view: view [0, 100] over content [-50,
// 250] has room 200 and gives 0.25.
float Normalized(float viewMin, float viewMax, float contentMin, float contentMax, float whenFixed) {
    float room = (contentMax - contentMin) - (viewMax - viewMin);
    if (room <= 0) return whenFixed;
    return Mathf::Clamp01((viewMin - contentMin) / room);
}
}  // namespace

const RectTransform* ScrollRect::viewportOrSelf() const {
    if (const RectTransform* v = viewport.get()) return v;
    return dynamic_cast<const RectTransform*>(&transform());
}

std::optional<ScrollRect::Bounds> ScrollRect::Measure() const {
    const RectTransform* view = viewportOrSelf();
    const RectTransform* c = content.get();
    if (!view || !c) return std::nullopt;
    Affine2D toView = view->localToCanvas().Inverse();
    auto corners = c->GetCanvasCorners();
    Vector2 lo = toView.Apply(corners[0]), hi = lo;
    for (Vector2 corner : corners) {
        Vector2 p = toView.Apply(corner);
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    return Bounds{view->rect(), {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y}};
}

// The shift is in the viewport's local space and anchoredPosition in that of the content's parent;
// the two agree when the content is a direct child of the viewport.
void ScrollRect::MoveContent(Vector2 shift) {
    RectTransform* c = content.get();
    if (!c || (shift.x == 0 && shift.y == 0)) return;
    c->SyncLayout();  // take in any move a script made to the transform first
    c->anchoredPosition += shift;
}

// Invokes no signal itself, so the settling done from LateUpdate is silent.
void ScrollRect::Clamp() {
    auto b = Measure();
    if (!b) return;
    Vector2 shift;
    if (horizontal) shift.x = CoverShift(b->view.x, b->view.xMax(), b->content.x, b->content.xMax(), false);
    if (vertical) shift.y = CoverShift(b->view.y, b->view.yMax(), b->content.y, b->content.yMax(), true);
    MoveContent(shift);
}

Vector2 ScrollRect::normalizedPosition() const {
    auto b = Measure();
    if (!b) return {0, 1};
    return {Normalized(b->view.x, b->view.xMax(), b->content.x, b->content.xMax(), 0),
            Normalized(b->view.y, b->view.yMax(), b->content.y, b->content.yMax(), 1)};
}

void ScrollRect::SetNormalizedPosition(Vector2 position) {
    auto b = Measure();
    if (!b) return;
    Vector2 shift;
    // Place the content's low edge so that the view sits the wanted share of the spare room along it.
    float roomX = b->content.width - b->view.width, roomY = b->content.height - b->view.height;
    if (roomX > 0) shift.x = (b->view.x - Mathf::Clamp01(position.x) * roomX) - b->content.x;
    if (roomY > 0) shift.y = (b->view.y - Mathf::Clamp01(position.y) * roomY) - b->content.y;
    MoveContent(shift);
    Clamp();
    onValueChanged.Invoke(normalizedPosition());
}

void ScrollRect::CenterOn(const RectTransform& target) {
    const RectTransform* view = viewportOrSelf();
    if (!view || !content) return;
    Affine2D toView = view->localToCanvas().Inverse();
    Vector2 lo{}, hi{};
    bool first = true;
    for (Vector2 corner : target.GetCanvasCorners()) {
        Vector2 p = toView.Apply(corner);
        // The first corner seeds the box; growing it from zero would always take in the viewport's
        // pivot.
        lo = first ? p : Vector2{std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = first ? p : Vector2{std::max(hi.x, p.x), std::max(hi.y, p.y)};
        first = false;
    }
    const Rect r = view->rect();
    Vector2 shift;
    if (horizontal) shift.x = (r.x + r.width / 2) - (lo.x + hi.x) / 2;
    if (vertical) shift.y = (r.y + r.height / 2) - (lo.y + hi.y) / 2;
    MoveContent(shift);
    Clamp();
    onValueChanged.Invoke(normalizedPosition());
}

void ScrollRect::OnBeginDrag(const PointerEventData& data) {
    if (dragPointer_) return;  // one finger scrolls at a time
    const RectTransform* view = viewportOrSelf();
    RectTransform* c = content.get();
    if (!view || !c) return;
    auto local =
        view->ScreenToLocalPoint(data.pressPosition);  // the content follows from where the finger went down
    if (!local) return;
    c->SyncLayout();
    dragPointer_ = data.pointerId;
    dragStartLocal_ = *local;
    dragStartContent_ = c->anchoredPosition;
    // The pointer may already be some way from the press point, so the content catches up at once;
    // OnDrag needs dragPointer_ set for this.
    OnDrag(data);
}

void ScrollRect::OnDrag(const PointerEventData& data) {
    if (dragPointer_ != data.pointerId) return;
    const RectTransform* view = viewportOrSelf();
    RectTransform* c = content.get();
    if (!view || !c) return;
    auto local = view->ScreenToLocalPoint(data.position);
    if (!local) return;
    // Measured from the start of the drag, not added up step by step. With the end 30 units away,
    // a finger at 50 and then at 40 leaves the content at 30, and it moves again once the finger
    // is back under 30.
    Vector2 moved = *local - dragStartLocal_;
    if (!horizontal) moved.x = 0;
    if (!vertical) moved.y = 0;
    // Settles a script's move first; otherwise an assigned value equal to the last synced one
    // would count as unchanged, and the script's position would win.
    c->SyncLayout();
    c->anchoredPosition = dragStartContent_ + moved;
    Clamp();
    onValueChanged.Invoke(normalizedPosition());
}

void ScrollRect::OnEndDrag(const PointerEventData& data) {
    if (dragPointer_ == data.pointerId) dragPointer_.reset();
}

}  // namespace engine
