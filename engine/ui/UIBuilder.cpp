/*
 * Assembles UI objects and wires their components together. CreateObject turns a Placement into a
 * RectTransform child, CreateImage and CreateText add a graphic to it, and the control functions
 * build on these, usually with a background image that carries the control component. Children are
 * made before the control's references to them are set, and the caller gets a reference to the
 * main component for further changes.
 */
#include "engine/ui/UIBuilder.h"

#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/VirtualButton.h"
#include "engine/ui/VirtualJoystick.h"

namespace engine::ui {
namespace {
constexpr Color kPanelColor{0.2f, 0.2f, 0.2f, 1};
constexpr Color kTextColor{0.1f, 0.1f, 0.1f, 1};
constexpr Color kFillColor{0.3f, 0.6f, 1.0f, 1};
constexpr Color kPlaceholderColor{0.4f, 0.4f, 0.4f, 1};  // still readable on a white box (WCAG 4.5:1)
constexpr Color kStickBaseColor{1, 1, 1, 0.4f};
constexpr float kTextInset = 10;     // canvas units between a box's edge and its text
constexpr float kCheckInset = 0.2f;  // share of a toggle box left around its check mark
constexpr float kHandleWidth = 30;

// With anchors at the parent's corners, size is added to the parent's own. An inset of 10 gives
// -20 each way, so a 200 by 60 box holds a 180 by 40 area, centred by the default pivot.
Placement Inset(float units) { return {{}, {-2 * units, -2 * units}, {0, 0}, {1, 1}}; }
}  // namespace

// The reference cast throws std::bad_cast when the object has a plain Transform.
RectTransform& RectOf(GameObject& object) { return dynamic_cast<RectTransform&>(object.transform()); }

// No parent is passed, so the canvas is a root object that the other functions can build under.
GameObject& CreateCanvas(Scene& scene, std::string name, int sortingOrder) {
    GameObject& go = scene.CreateGameObjectWith<RectTransform>(std::move(name));
    go.AddComponent<Canvas>().sortingOrder = sortingOrder;
    return go;
}

GameObject& CreateObject(Transform& parent, std::string name, const Placement& p) {
    // Creating the object with a RectTransform is what lets the RectOf cast below succeed.
    GameObject& go =
        parent.gameObject().scene().CreateGameObjectWith<RectTransform>(std::move(name), &parent);
    RectTransform& rt = RectOf(go);
    rt.anchorMin = p.anchorMin;
    rt.anchorMax = p.anchorMax;
    rt.pivot = p.pivot;
    rt.anchoredPosition = p.position;
    // Where the anchors coincide this is the plain size; where they are apart it is the difference
    // from the span between them, so zero fills that span.
    rt.sizeDelta = p.size;
    return go;
}

Image& CreateImage(Transform& parent, std::string name, const Placement& placement, Color color) {
    Image& image = CreateObject(parent, std::move(name), placement).AddComponent<Image>();
    image.color = color;
    return image;
}

Text& CreateText(Transform& parent, std::string name, std::string text, const Placement& placement,
                 int fontSize) {
    Text& t = CreateObject(parent, std::move(name), placement).AddComponent<Text>();
    t.text = std::move(text);
    t.fontSize = fontSize;
    t.color = kTextColor;
    return t;
}

Button& CreateButton(Transform& parent, std::string name, std::string label, const Placement& placement) {
    Image& background = CreateImage(parent, std::move(name), placement);
    // The button shares the object of its background, so the name given here is the one
    // ClickButton looks for.
    Button& button = background.gameObject().AddComponent<Button>();
    button.targetGraphic = &background;
    CreateText(background.transform(), "Text", std::move(label), Inset(kTextInset));
    return button;
}

Toggle& CreateToggle(Transform& parent, std::string name, const Placement& placement, bool isOn) {
    Image& box = CreateImage(parent, std::move(name), placement);
    Toggle& toggle = box.gameObject().AddComponent<Toggle>();
    toggle.targetGraphic = &box;
    // The mark's anchors run from 0.2 to 0.8 with no extra size, so a 50 unit box gets a 30 unit
    // mark that scales with it.
    Placement mark{{}, {}, {kCheckInset, kCheckInset}, {1 - kCheckInset, 1 - kCheckInset}};
    toggle.graphic = &CreateImage(box.transform(), "Checkmark", mark, kPanelColor);
    toggle.SetIsOnWithoutNotify(isOn);
    // A new toggle is already off, so setting it to false returns early and leaves the mark
    // untouched. Without this line the mark would stay enabled until Start.
    toggle.graphic->SetEnabled(isOn);
    return toggle;
}

Slider& CreateSlider(Transform& parent, std::string name, const Placement& placement, float minValue,
                     float maxValue, float value) {
    Image& track = CreateImage(parent, std::move(name), placement, kPanelColor);
    Slider& slider = track.gameObject().AddComponent<Slider>();
    // The fill and the handle each get a parent of their own, whose rectangle their anchors are
    // measured in. Slider takes the handle's parent as the track when it reads the pointer.
    GameObject& fillArea = CreateObject(track.transform(), "Fill Area", Placement::Stretch());
    slider.fillRect =
        &RectOf(CreateImage(fillArea.transform(), "Fill", Placement::Stretch(), kFillColor).gameObject());
    GameObject& handleArea = CreateObject(track.transform(), "Handle Slide Area", Placement::Stretch());
    // The handle's horizontal anchors coincide, so its size gives the width of 30, while the
    // vertical ones stretch it to the track's height. Value changes move only the anchors and keep
    // that width.
    Image& handle = CreateImage(handleArea.transform(), "Handle", {{}, {kHandleWidth, 0}, {0, 0}, {0, 1}});
    slider.handleRect = &RectOf(handle.gameObject());
    // State tints go to the handle; left null, the target would be the track image on the slider's
    // own object.
    slider.targetGraphic = &handle;
    slider.minValue = minValue;
    slider.maxValue = maxValue;
    // The limits and rectangles must be set first: under the default limits of 0 and 1 a value of
    // 50 would be clamped to 1, and this call is also what places the fill and handle.
    slider.SetValueWithoutNotify(value);
    return slider;
}

ScrollRect& CreateScrollView(Transform& parent, std::string name, const Placement& placement,
                             Vector2 contentSize) {
    Image& background = CreateImage(parent, std::move(name), placement, kPanelColor);
    ScrollRect& scroll = background.gameObject().AddComponent<ScrollRect>();
    GameObject& viewport = CreateObject(background.transform(), "Viewport", Placement::Stretch());
    GameObject& content =
        CreateObject(viewport.transform(), "Content", {{}, contentSize, {0, 1}, {0, 1}, {0, 1}});
    scroll.viewport = &RectOf(viewport);
    scroll.content = &RectOf(content);
    return scroll;
}

InputField& CreateInputField(Transform& parent, std::string name, const Placement& placement,
                             std::string placeholder) {
    Image& box = CreateImage(parent, std::move(name), placement);
    box.gameObject().AddComponent<RectMask>();  // a long text stays inside the box
    InputField& field = box.gameObject().AddComponent<InputField>();
    field.targetGraphic = &box;
    // The hint and the typed text use the same inset and alignment, so both start at the same
    // place.
    Text& hint = CreateText(box.transform(), "Placeholder", std::move(placeholder), Inset(kTextInset));
    hint.color = kPlaceholderColor;
    hint.alignment = TextAnchor::MiddleLeft;
    field.placeholder = &hint;
    Text& shown = CreateText(box.transform(), "Text", "", Inset(kTextInset));
    shown.alignment = TextAnchor::MiddleLeft;
    // Text scrolls to follow the caret only when wrapping is off.
    shown.wrap = false;
    field.textComponent = &shown;
    return field;
}

Dropdown& CreateDropdown(Transform& parent, std::string name, const Placement& placement,
                         std::vector<std::string> options) {
    Image& box = CreateImage(parent, std::move(name), placement);
    Dropdown& dropdown = box.gameObject().AddComponent<Dropdown>();
    dropdown.targetGraphic = &box;
    Text& caption = CreateText(box.transform(), "Label", "", Inset(kTextInset));
    caption.alignment = TextAnchor::MiddleLeft;
    dropdown.captionText = &caption;
    dropdown.options = std::move(options);
    // The list has been moved into the dropdown, so the first option is read from there. An empty
    // list leaves the caption blank.
    if (!dropdown.options.empty()) caption.text = dropdown.options.front();
    return dropdown;
}

VirtualJoystick& CreateJoystick(Transform& parent, std::string name, const Placement& placement,
                                float knobSize, float movementRange) {
    Image& base = CreateImage(parent, std::move(name), placement, kStickBaseColor);
    VirtualJoystick& stick = base.gameObject().AddComponent<VirtualJoystick>();
    // At keeps the centred anchors and pivot, so a zero position rests the knob in the middle of
    // the base.
    Image& knob = CreateImage(base.transform(), "Knob", Placement::At({}, {knobSize, knobSize}));
    stick.knob = &RectOf(knob.gameObject());
    stick.movementRange = movementRange;
    return stick;
}

VirtualButton& CreateVirtualButton(Transform& parent, std::string name, const Placement& placement,
                                   std::string buttonName) {
    Image& image = CreateImage(parent, std::move(name), placement, kStickBaseColor);
    VirtualButton& button = image.gameObject().AddComponent<VirtualButton>();
    button.buttonName = std::move(buttonName);
    return button;
}

}  // namespace engine::ui
