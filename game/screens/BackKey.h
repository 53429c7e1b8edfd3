#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace engine {
class Button;
}

namespace vexmoor {

// One registration of a close or back button on the back-key stack.
struct BackKeyStackItem {
    engine::Ref<engine::Button> button;
    bool hasListener = true;
};

// The Android back key (Escape on desktop): "taps" the most recently registered close button that is
// still shown and enabled, so back always closes the topmost open panel.
class AndroidBackKeyManager : public engine::Component {
public:
    static inline std::vector<std::shared_ptr<BackKeyStackItem>> BackKeyStack;  // top is the back

    bool logStack = false;
    engine::Ref<engine::GameObject> BasePanel;

    static void AddState(const std::shared_ptr<BackKeyStackItem>& item);
    static void BackKeyPressed();

    void Update() override;
    void OnDestroy() override { BackKeyStack.clear(); }  // the stack must not outlive the scene
};

// On a close or back button: registers it at start and at every later enabling. A button shown twice has
// two entries; the stale one is dropped when the back key reaches it.
class BackKeyButtonHandler : public engine::Component {
public:
    engine::Ref<engine::Button> closeButton;
    bool hasEventListener = true;

    void Start() override;
    void OnEnable() override;
};

// On screens where the back key leaves the game.
class QuitOnEscapeOrBack : public engine::Component {
public:
    void Update() override;
};

class TestManager {
public:
    static void LogEvent(const std::string& evt);
};

}  // namespace vexmoor
