/*
 * Makes the Escape key, which Android's back key also reports as, press a registered close button.
 * Handlers push their button onto one static stack, and the manager's Update polls the key, drops
 * entries from the top that cannot be pressed and presses the first usable one.
 */
#include "game/screens/BackKey.h"

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"

namespace vexmoor {

namespace {
bool BackKeyDown() { return engine::Input::GetKeyDown(engine::KeyCode::Escape); }

// Covers a button that is destroyed, disabled, hidden along with a parent, or greyed out; an entry
// failing here is popped for good.
bool Usable(const BackKeyStackItem& item) {
    const engine::Button* b = item.button.get();
    return b && b->enabled() && b->gameObject().activeInHierarchy() && b->interactable;
}
}  // namespace

void AndroidBackKeyManager::AddState(const std::shared_ptr<BackKeyStackItem>& item) {
    if (!item) return;
    // Compares pointers, so only the same item object is refused; two items made for one button
    // both go in.
    if (std::find(BackKeyStack.begin(), BackKeyStack.end(), item) != BackKeyStack.end()) return;
    BackKeyStack.push_back(item);
}

void AndroidBackKeyManager::BackKeyPressed() {
    while (!BackKeyStack.empty() && !Usable(*BackKeyStack.back()))
        BackKeyStack.pop_back();
    if (BackKeyStack.empty()) return;
    // Kept on the stack: the panel it closes hides it, and the next press pops it.
    engine::Button& top = *BackKeyStack.back()->button;
    engine::Log::Info("[BackKey] pressed {}", top.gameObject().name());
    top.Press();
}

void AndroidBackKeyManager::Update() {
    if (BackKeyDown()) BackKeyPressed();
    if (!logStack) return;
    // Walks from the top down and numbers the top 0: with three entries, i = 2 logs index 0.
    for (std::size_t i = BackKeyStack.size(); i-- > 0;) {
        const auto& item = BackKeyStack[i];
        engine::Log::Info("index :: {}  NAME :: {}", BackKeyStack.size() - 1 - i,
                          item->button ? item->button->gameObject().name() : std::string("(gone)"));
    }
    // One dump for each time the flag is set, not one every frame.
    logStack = false;
}

void BackKeyButtonHandler::Start() {
    closeButton = GetComponent<engine::Button>();
    AndroidBackKeyManager::AddState(
        std::make_shared<BackKeyStackItem>(BackKeyStackItem{closeButton, hasEventListener}));
}

void BackKeyButtonHandler::OnEnable() {
    if (!closeButton) return;  // the first enabling comes before Start knows the button
    AndroidBackKeyManager::AddState(
        std::make_shared<BackKeyStackItem>(BackKeyStackItem{closeButton, hasEventListener}));
}

void QuitOnEscapeOrBack::Update() {
    if (BackKeyDown()) engine::Application::Quit();
}

void TestManager::LogEvent(const std::string& evt) { engine::Log::Info("TestManager.LogEvent: {}", evt); }

}  // namespace vexmoor
