#pragma once
#include <map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/input/InputEvent.h"
#include "engine/ui/EventHandlers.h"

namespace engine {

class GameObject;

// Turns the frame's pointer, key and back events into UI events. Each pointer (the mouse, every finger)
// is tracked on its own, so a finger can drag the joystick while another holds the fire button.
// A press goes to the topmost graphic under the pointer that is a raycast target, is enabled, and whose
// object is active and not under a canvas group that lets pointers through; the event then goes to the
// nearest object at or above it that handles it.
class EventSystem {
public:
    static constexpr int kScriptedPointerId = -1;  // the pointer scripted taps use; no real one has it

    // The running engine's event system.
    static EventSystem& current();

    float dragThreshold = 10.0f;  // screen pixels a pressed pointer moves before a drag begins

    void Process(const std::vector<InputEvent>& events);

    // Objects of the graphics under a screen point, topmost first.
    std::vector<GameObject*> RaycastAll(Vector2 screenPixels) const;
    GameObject* RaycastTop(Vector2 screenPixels) const;
    bool IsPointerOverGameObject(int pointerId = 0) const;  // the pointer is over some UI graphic
    bool IsPointerPressed(int pointerId) const;

    // Whether the back key (Escape on desktop) came this frame.
    bool backPressedThisFrame() const { return backPressed_; }
    // A focused control took this frame's back key (a text field cancelling its edit): nothing else sees it.
    void UseBackKey();

    GameObject* currentSelectedGameObject() const { return selected_.get(); }
    void SetSelectedGameObject(GameObject* object);

    // Presses and releases a pointer at a point at once, as a finger would (scripted taps). Returns the
    // object that got the click, or null.
    GameObject* Tap(Vector2 screenPixels);

    // Lets go of every pointer without clicks (the app lost focus or went to the background).
    void CancelAllPointers();

private:
    struct Pointer {
        Vector2 position;
        Vector2 pressPosition;
        bool pressed = false;
        bool dragging = false;
        Ref<GameObject> hovered;  // the object that got OnPointerEnter
        Ref<GameObject> press;    // handlers of this press: down/up, click, drag
        Ref<GameObject> click;
        Ref<GameObject> drag;
    };

    void PointerDown(int id, Vector2 position);
    void PointerMove(int id, Vector2 position);
    void PointerUp(int id, Vector2 position, bool cancelled);
    void UpdateHover(Pointer& p, int id, GameObject* hit);
    PointerEventData DataFor(const Pointer& p, int id, Vector2 delta) const;

    std::map<int, Pointer> pointers_;
    Ref<GameObject> selected_;
    Ref<GameObject> lastClicked_;
    bool backPressed_ = false;
    bool backUsed_ = false;
};

}  // namespace engine
