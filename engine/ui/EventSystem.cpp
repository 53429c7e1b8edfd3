/*
 * Routes a frame's input events to UI components. Process handles them in order: pointer events
 * are hit-tested against the collected canvas elements, resolved to the nearest handling ancestor
 * and delivered through Execute, while keys go to the selected object. PointerDown fixes the
 * press, click and drag targets, and later moves and the release use those instead of searching
 * again. Handlers can change the hierarchy or call back in here, so objects are held as Refs and
 * state is updated before most callbacks.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Lifecycle.h"
#include "engine/input/Input.h"
#include "engine/ui/CanvasElements.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace engine {
namespace {

template <typename I>
bool HasHandler(const GameObject& go) {
    for (const auto& c : go.components())
        if (c->isActiveAndEnabled() && dynamic_cast<I*>(c.get())) return true;
    return false;
}

// The nearest object at or above `from` with an enabled component handling I.
template <typename I>
GameObject* HandlerObject(GameObject* from) {
    // Starts at `from` itself and climbs to the root; a null `from` gives null. Objects whose
    // handlers are all disabled are passed over, so the event reaches the next one up.
    for (Transform* t = from ? &from->transform() : nullptr; t; t = t->parent())
        if (HasHandler<I>(t->gameObject())) return &t->gameObject();
    return nullptr;
}

// Calls every enabled handler of I on the object; handlers may destroy or deactivate things meanwhile.
template <typename I, typename F>
void Execute(GameObject* go, const char* method, F&& call) {
    if (!go || !go->activeInHierarchy() || go->isDestroying()) return;
    // The handlers are gathered as Refs before any is called, since a call may add or remove
    // components. Each is checked again just before its turn, so one that an earlier handler
    // destroyed or disabled is skipped.
    std::vector<Ref<Component>> handlers;
    for (const auto& c : go->components())
        if (dynamic_cast<I*>(c.get())) handlers.emplace_back(c.get());
    for (auto& ref : handlers) {
        Component* c = ref.get();
        if (!c || !c->isActiveAndEnabled()) continue;
        CallSafely(*c, method, [&] { call(*dynamic_cast<I*>(c)); });
    }
}

std::vector<Scene*> LoadedScenes() { return Engine::current().scenes().loaded(); }

}  // namespace

EventSystem& EventSystem::current() { return Engine::current().ui().eventSystem(); }

std::vector<GameObject*> EventSystem::RaycastAll(Vector2 screenPixels) const {
    std::vector<GameObject*> hits;
    auto elements = CollectCanvasElements(LoadedScenes());
    // Elements come in draw order, so walking backwards puts the topmost hit first. An object with
    // several graphics under the point appears once for each.
    for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
        if (!it->graphic->raycastTarget || !it->blocksRaycasts) continue;
        if (it->clip && !it->clip->Contains(screenPixels)) continue;
        const RectTransform* rt = it->graphic->rectTransform();
        if (rt && rt->ContainsScreenPoint(screenPixels)) hits.push_back(&it->graphic->gameObject());
    }
    return hits;
}

GameObject* EventSystem::RaycastTop(Vector2 screenPixels) const {
    auto hits = RaycastAll(screenPixels);
    return hits.empty() ? nullptr : hits.front();
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    auto it = pointers_.find(pointerId);
    // Tests the pointer's last known position against the current layout; a pointer that isn't
    // tracked is over nothing.
    return it != pointers_.end() && RaycastTop(it->second.position) != nullptr;
}

bool EventSystem::IsPointerPressed(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it != pointers_.end() && it->second.pressed;
}

void EventSystem::SetSelectedGameObject(GameObject* object) {
    if (selected_.get() == object) return;
    GameObject* previous = selected_.get();
    // Set before the callbacks, so that OnDeselect and OnSelect handlers asking for the current
    // selection get the new object.
    selected_ = object;
    Execute<IDeselectHandler>(previous, "OnDeselect", [](IDeselectHandler& h) { h.OnDeselect(); });
    Execute<ISelectHandler>(object, "OnSelect", [](ISelectHandler& h) { h.OnSelect(); });
}

PointerEventData EventSystem::DataFor(const Pointer& p, int id, Vector2 delta) const {
    return {p.position, delta, id, p.pressPosition, p.dragging};
}

void EventSystem::UpdateHover(Pointer& p, int id, GameObject* hit) {
    // An object that handles only exit is tracked too, or it would never be told that the pointer
    // left.
    GameObject* now = HandlerObject<IPointerEnterHandler>(hit);
    if (!now) now = HandlerObject<IPointerExitHandler>(hit);
    // Compares handler objects, not graphics: moving from a button's image to its label resolves
    // to the same button and sends nothing.
    if (p.hovered.get() == now) return;
    PointerEventData data = DataFor(p, id, {});
    Execute<IPointerExitHandler>(p.hovered.get(), "OnPointerExit",
                                 [&](IPointerExitHandler& h) { h.OnPointerExit(data); });
    p.hovered = now;
    Execute<IPointerEnterHandler>(now, "OnPointerEnter",
                                  [&](IPointerEnterHandler& h) { h.OnPointerEnter(data); });
}

void EventSystem::PointerDown(int id, Vector2 position) {
    if (auto it = pointers_.find(id); it != pointers_.end() && it->second.pressed)
        PointerUp(id, it->second.position, true);  // a lost release; never leave a press hanging
    Pointer& p = pointers_[id];
    p.position = p.pressPosition = position;
    p.pressed = true;
    p.dragging = false;
    GameObject* hit = RaycastTop(position);
    UpdateHover(p, id, hit);
    p.press = HandlerObject<IPointerDownHandler>(hit);
    p.click = HandlerObject<IPointerClickHandler>(hit);
    p.drag = HandlerObject<IDragHandler>(hit);
    // An object that handles only the start of a drag can still be the target; IDragHandler
    // anywhere up the chain takes precedence.
    if (!p.drag) p.drag = HandlerObject<IBeginDragHandler>(hit);

    GameObject* selectable = HandlerObject<ISelectHandler>(hit);
    // A press on something that isn't selectable, or on nothing, passes null and so clears the
    // selection.
    SetSelectedGameObject(selectable);

    PointerEventData data = DataFor(p, id, {});
    Execute<IPointerDownHandler>(p.press.get(), "OnPointerDown",
                                 [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
}

void EventSystem::PointerMove(int id, Vector2 position) {
    Pointer& p = pointers_[id];
    Vector2 delta = position - p.position;
    p.position = position;
    if (!p.pressed && id != 0) return;  // a finger only exists while it touches
    UpdateHover(p, id, RaycastTop(position));
    if (!p.pressed || !p.drag) return;
    // Measured from the press point, so slow movement adds up: with a threshold of 10, three moves
    // of 4 pixels in one direction give 4, 8 and 12, and the drag begins on the third.
    if (!p.dragging && Vector2::Distance(position, p.pressPosition) >= dragThreshold) {
        p.dragging = true;
        // When one object handles both, its click survives the drag and still fires if the pointer
        // is released over it.
        if (p.drag != p.click)
            p.click = nullptr;  // dragging a list is not a tap on the button under the finger
        PointerEventData data = DataFor(p, id, delta);
        Execute<IBeginDragHandler>(p.drag.get(), "OnBeginDrag",
                                   [&](IBeginDragHandler& h) { h.OnBeginDrag(data); });
    }
    if (!p.dragging) return;
    // The move that begins a drag also sends the first OnDrag, with the delta of that move alone
    // and not the distance since the press.
    PointerEventData data = DataFor(p, id, delta);
    Execute<IDragHandler>(p.drag.get(), "OnDrag", [&](IDragHandler& h) { h.OnDrag(data); });
}

void EventSystem::PointerUp(int id, Vector2 position, bool cancelled) {
    auto it = pointers_.find(id);
    if (it == pointers_.end() || !it->second.pressed) return;
    Pointer& p = it->second;
    Vector2 delta = position - p.position;
    p.position = position;
    // Cleared before any handler runs, so a handler that cancels all pointers doesn't release this
    // one a second time.
    p.pressed = false;
    // Built while `dragging` is still set, so the up, click and end-drag handlers can all tell
    // that the release ended a drag.
    PointerEventData data = DataFor(p, id, delta);
    Execute<IPointerUpHandler>(p.press.get(), "OnPointerUp",
                               [&](IPointerUpHandler& h) { h.OnPointerUp(data); });

    // A cancelled release hits nothing, so no click can match; OnPointerUp and OnEndDrag are still
    // sent so handlers can let go.
    GameObject* hit = cancelled ? nullptr : RaycastTop(position);
    if (GameObject* click = p.click.get(); click && HandlerObject<IPointerClickHandler>(hit) == click) {
        lastClicked_ = click;
        Execute<IPointerClickHandler>(click, "OnPointerClick",
                                      [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
    }
    if (p.dragging) {
        p.dragging = false;
        Execute<IEndDragHandler>(p.drag.get(), "OnEndDrag", [&](IEndDragHandler& h) { h.OnEndDrag(data); });
    }
    // Handlers may have pressed again or cancelled; look the pointer up afresh.
    it = pointers_.find(id);
    if (it == pointers_.end() || it->second.pressed) return;
    if (id != 0 || cancelled) UpdateHover(it->second, id, nullptr);  // a lifted finger hovers nothing
    it->second.press = it->second.click = it->second.drag = nullptr;
    // Only pointer 0 stays tracked between presses, because a mouse can hover without being
    // pressed.
    if (id != 0) pointers_.erase(it);
}

GameObject* EventSystem::Tap(Vector2 screenPixels) {
    // Cleared first so that a tap that clicks nothing returns null, not the object of an earlier
    // click.
    lastClicked_ = nullptr;
    PointerDown(kScriptedPointerId, screenPixels);
    PointerUp(kScriptedPointerId, screenPixels, false);
    return lastClicked_.get();
}

void EventSystem::CancelAllPointers() {
    // The ids are copied because PointerUp erases entries from the map; each is looked up again in
    // case a handler has removed it meanwhile.
    std::vector<int> ids;
    for (const auto& [id, p] : pointers_)
        ids.push_back(id);
    for (int id : ids) {
        auto it = pointers_.find(id);
        if (it == pointers_.end()) continue;
        if (it->second.pressed)
            PointerUp(id, it->second.position, true);
        else
            UpdateHover(it->second, id, nullptr);
    }
}

void EventSystem::UseBackKey() {
    backPressed_ = false;
    // Makes Process skip a Back event that follows in the same batch.
    backUsed_ = true;
    Input::UseKeyDown(KeyCode::Escape);
}

void EventSystem::Process(const std::vector<InputEvent>& events) {
    // Both flags last until the next call, which is what limits a back press to one frame.
    backPressed_ = backUsed_ = false;
    for (const InputEvent& e : events) {
        switch (e.type) {
            case InputEvent::Type::PointerDown:
                PointerDown(e.pointerId, e.position);
                break;
            case InputEvent::Type::PointerMove:
                PointerMove(e.pointerId, e.position);
                break;
            case InputEvent::Type::PointerUp:
                PointerUp(e.pointerId, e.position, false);
                break;
            case InputEvent::Type::Back:
                if (backUsed_) break;  // Escape's key event already went to the focused control
                // Set before the handler runs, so that a control calling UseBackKey from it can
                // clear the flag again.
                backPressed_ = true;
                Execute<IKeyboardHandler>(selected_.get(), "OnKeyboardEvent",
                                          [&](IKeyboardHandler& h) { h.OnKeyboardEvent(e); });
                break;
            case InputEvent::Type::KeyDown:
            case InputEvent::Type::KeyUp:
            case InputEvent::Type::TextInput:
            case InputEvent::Type::TextEditing:
                Execute<IKeyboardHandler>(selected_.get(), "OnKeyboardEvent",
                                          [&](IKeyboardHandler& h) { h.OnKeyboardEvent(e); });
                break;
            case InputEvent::Type::FocusLost:
            case InputEvent::Type::Paused:
            case InputEvent::Type::Resumed:
                CancelAllPointers();
                break;
            default:
                break;
        }
    }
}

}  // namespace engine
