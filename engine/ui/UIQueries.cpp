/*
 * Lists the texts and buttons that scenes hold, and presses a button by name through the event
 * system. The overloads without arguments cover the scenes loaded in the current engine.
 */
#include "engine/ui/UIQueries.h"

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {

// A text counts when its component is enabled; its colour and any clipping are not looked at, and
// empty strings are listed too.
std::vector<VisibleText> VisibleTexts(const std::vector<Scene*>& scenes) {
    std::vector<VisibleText> out;
    for (Scene* scene : scenes)
        for (Text* t : scene->FindObjectsOfType<Text>())
            if (t->enabled()) out.push_back({t->name(), t->text});
    return out;
}

std::vector<VisibleText> VisibleTexts() { return VisibleTexts(Engine::current().scenes().loaded()); }

std::vector<std::string> VisibleButtons(const std::vector<Scene*>& scenes) {
    std::vector<std::string> out;
    for (Scene* scene : scenes)
        for (Button* b : scene->FindObjectsOfType<Button>())
            if (b->IsInteractable()) out.push_back(b->name());
    return out;
}

std::vector<std::string> VisibleButtons() { return VisibleButtons(Engine::current().scenes().loaded()); }

bool ClickButton(Scene& scene, const std::string& objectName) {
    Button* button = nullptr;
    // Where names repeat, the first interactable match is taken, so a disabled namesake is passed
    // over.
    for (Button* b : scene.FindObjectsOfType<Button>())
        if (b->name() == objectName && b->IsInteractable()) {
            button = b;
            break;
        }
    if (!button) return false;
    auto* rt = dynamic_cast<RectTransform*>(&button->transform());
    if (!rt) return false;
    Rect r = rt->rect();
    // The middle is worked out from the rectangle, since the pivot need not be at the centre.
    Vector2 centre = rt->LocalToScreenPoint({r.x + r.width / 2, r.y + r.height / 2});
    EventSystem& events = EventSystem::current();
    // Only a tap that would land on this button counts; a cover over it takes the press instead.
    GameObject* hit = events.RaycastTop(centre);
    bool reaches = false;
    // The topmost hit may be a child such as the button's label, so the search climbs its parents
    // until it meets the button.
    for (Transform* t = hit ? &hit->transform() : nullptr; t && !reaches; t = t->parent())
        reaches = &t->gameObject() == &button->gameObject();
    if (!reaches) return false;
    return events.Tap(centre) == &button->gameObject();
}

}  // namespace engine
