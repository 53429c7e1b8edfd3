#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {
class GameObject;
class Scene;
class Transform;
class RectTransform;
class Image;
class Text;
class Button;
class Toggle;
class Slider;
class ScrollRect;
class InputField;
class Dropdown;
class VirtualJoystick;
class VirtualButton;
}  // namespace engine

// Building UI from code: each function makes an object (with its children) under a parent and returns
// its main component. Sizes and positions are canvas units.
namespace engine::ui {

// Where a new object goes in its parent: by default its centre sits `position` from the parent's centre.
struct Placement {
    Vector2 position;
    Vector2 size{100, 100};
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};

    static Placement At(Vector2 position, Vector2 size) { return {position, size}; }
    static Placement Stretch() { return {{}, {}, {0, 0}, {1, 1}}; }  // fills the parent
};

GameObject& CreateCanvas(Scene& scene, std::string name, int sortingOrder = 0);
GameObject& CreateObject(Transform& parent, std::string name, const Placement& placement);
RectTransform& RectOf(GameObject& object);  // the object must have been made as a UI object

Image& CreateImage(Transform& parent, std::string name, const Placement& placement,
                   Color color = Color::white());
Text& CreateText(Transform& parent, std::string name, std::string text, const Placement& placement,
                 int fontSize = 40);
// A button with a background image and a child text "Text".
Button& CreateButton(Transform& parent, std::string name, std::string label, const Placement& placement);
// A box with a check mark child "Checkmark".
Toggle& CreateToggle(Transform& parent, std::string name, const Placement& placement, bool isOn = false);
// A horizontal track with children "Fill Area/Fill" and "Handle Slide Area/Handle".
Slider& CreateSlider(Transform& parent, std::string name, const Placement& placement, float minValue = 0,
                     float maxValue = 1, float value = 0);
// A clipped view "Viewport" onto "Viewport/Content", whose upper-left corner starts at the view's.
ScrollRect& CreateScrollView(Transform& parent, std::string name, const Placement& placement,
                             Vector2 contentSize);
InputField& CreateInputField(Transform& parent, std::string name, const Placement& placement,
                             std::string placeholder = "");
Dropdown& CreateDropdown(Transform& parent, std::string name, const Placement& placement,
                         std::vector<std::string> options);
// A round base image with a knob child "Knob" of the given size.
VirtualJoystick& CreateJoystick(Transform& parent, std::string name, const Placement& placement,
                                float knobSize, float movementRange);
VirtualButton& CreateVirtualButton(Transform& parent, std::string name, const Placement& placement,
                                   std::string buttonName = "Fire");

}  // namespace engine::ui
