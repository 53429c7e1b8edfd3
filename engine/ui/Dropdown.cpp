/*
 * Keeps a chosen index into the options and shows them in a temporary list built on the root
 * canvas. Show creates a full-canvas blocker and a list of buttons, whose click listeners lead
 * back to Hide and SetValue. The list is not a child of the control, so the control has to remove
 * it itself when it is disabled.
 */
#include "engine/ui/Dropdown.h"

#include <algorithm>

#include "engine/core/Objects.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIBuilder.h"

namespace engine {
namespace {
constexpr Color kListColor{0.95f, 0.95f, 0.95f, 1};
constexpr Color kBlockerColor = Color::clear();
}  // namespace

void Dropdown::SetValue(int index) { Set(index, true); }
void Dropdown::SetValueWithoutNotify(int index) { Set(index, false); }

void Dropdown::Set(int index, bool notify) {
    // With three options, 7 becomes 2 and -1 becomes 0; with no options the index is 0.
    index = options.empty() ? 0 : std::clamp(index, 0, static_cast<int>(options.size()) - 1);
    if (index == value_) return;
    value_ = index;
    // The caption is updated before listeners run, so they see it matching the new value.
    if (Text* caption = captionText.get()) caption->text = captionString();
    if (notify) onValueChanged.Invoke(value_);
}

std::string Dropdown::captionString() const {
    // `options` is public and may shrink after the value was set, so the index is checked again
    // here.
    if (value_ < 0 || value_ >= static_cast<int>(options.size())) return "";
    return options[static_cast<std::size_t>(value_)];
}

void Dropdown::OnPointerClick(const PointerEventData&) {
    if (!IsInteractable()) return;
    if (isExpanded())
        Hide();
    else
        Show();
}

void Dropdown::Show() {
    if (isExpanded()) return;
    auto* self = dynamic_cast<RectTransform*>(&transform());
    Canvas* root = self ? self->rootCanvas() : nullptr;
    auto* canvas = root ? dynamic_cast<RectTransform*>(&root->transform()) : nullptr;
    if (!canvas) return;

    // Over everything else on the canvas: a clear blocker that closes the list, then the list itself.
    Ref<Dropdown> me(this);
    // Listeners hold a Ref, not `this`, because these objects live on the canvas and the dropdown
    // may be gone when one is clicked.
    Image& blocker = ui::CreateImage(*canvas, "Blocker", ui::Placement::Stretch(), kBlockerColor);
    blocker.gameObject().AddComponent<Button>().onClick.AddListener([me] {
        if (Dropdown* d = me.get()) d->Hide();
    });
    auto corners = self->GetCanvasCorners();  // the list hangs from the control's lower edge
    float width = corners[3].x - corners[0].x;
    ui::Placement at{
        corners[0], {width, itemHeight * static_cast<float>(options.size())}, {0, 0}, {0, 0}, {0, 1}};
    Image& list = ui::CreateImage(*canvas, "Dropdown List", at, kListColor);
    for (std::size_t i = 0; i < options.size(); ++i) {
        // Each row hangs one itemHeight below the last: at 60 units, row 2 sits at y = -120.
        ui::Placement row{
            {0, -itemHeight * static_cast<float>(i)}, {0, itemHeight}, {0, 1}, {1, 1}, {0.5f, 1}};
        Button& item = ui::CreateButton(list.transform(), "Item " + std::to_string(i) + ": " + options[i],
                                        options[i], row);
        item.GetComponent<Image>()->color = kListColor;
        // Relies on CreateButton making the label the button's first child.
        item.transform().GetChild(0)->gameObject().GetComponent<Text>()->fontSize = itemFontSize;
        int index = static_cast<int>(i);
        item.onClick.AddListener([me, index] {
            if (Dropdown* d = me.get()) {
                // Closed before the value changes, so onValueChanged listeners find the dropdown
                // collapsed.
                d->Hide();
                d->SetValue(index);
            }
        });
    }
    blocker_ = &blocker.gameObject();
    list_ = &list.gameObject();
}

void Dropdown::Hide() {
    // Hidden at once so the same frame's pointers no longer reach it; the objects go at the frame's end.
    for (Ref<GameObject>* part : {&list_, &blocker_}) {
        if (GameObject* go = part->get()) {
            go->SetActive(false);
            Destroy(*go);
        }
        // Makes isExpanded false at once, though the object itself is destroyed later.
        part->reset();
    }
}

void Dropdown::LateUpdate() {
    Selectable::LateUpdate();
    // Refreshed every frame, so edits to `options` show up without a SetValue call.
    if (Text* caption = captionText.get()) caption->text = captionString();
}

void Dropdown::OnDisable() {
    Selectable::OnDisable();
    Hide();
}

}  // namespace engine
