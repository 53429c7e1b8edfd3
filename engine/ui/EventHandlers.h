#pragma once
#include "engine/core/Math.h"
#include "engine/input/InputEvent.h"

namespace engine {

// What the event system tells a handler about one pointer (the mouse is pointer 0, fingers their id).
// Positions are screen pixels, origin top-left.
struct PointerEventData {
    Vector2 position;
    Vector2 delta;  // movement since the pointer's previous event
    int pointerId = 0;
    Vector2 pressPosition;  // where the pointer went down
    bool dragging = false;
};

// Interfaces a component implements to hear about pointers over its object (or over a child that has no
// handler of its own: events go to the nearest object up the hierarchy that handles them).
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& data) = 0;
};

// Sent to the object that got the press, wherever the pointer is released.
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& data) = 0;
};

// A press and a release over the same object, with no drag of something else in between.
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& data) = 0;
};

class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(const PointerEventData& data) = 0;
};

class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(const PointerEventData& data) = 0;
};

// Drags start once a pressed pointer has moved past the event system's drag threshold.
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(const PointerEventData& data) = 0;
};

class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(const PointerEventData& data) = 0;
};

class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(const PointerEventData& data) = 0;
};

// The selected object (the last one pressed that can be selected, such as an input field).
class ISelectHandler {
public:
    virtual ~ISelectHandler() = default;
    virtual void OnSelect() = 0;
};

class IDeselectHandler {
public:
    virtual ~IDeselectHandler() = default;
    virtual void OnDeselect() = 0;
};

// Typed text and key presses, sent to the selected object only.
class IKeyboardHandler {
public:
    virtual ~IKeyboardHandler() = default;
    virtual void OnKeyboardEvent(const InputEvent& event) = 0;
};

}  // namespace engine
