#pragma once
#include "engine/core/Component.h"

namespace vexmoor {

// The panel shown between a tap that starts a stage and the battle scene's first frame.
class LoadingScreen : public engine::Component {
public:
    static constexpr const char* kText = "LOADING...";
    static inline engine::Ref<LoadingScreen> instance;

    void Awake() override {
        instance = this;
        gameObject().SetActive(false);
    }
    void OnDestroy() override {
        if (instance == this) instance = nullptr;
    }

    static void Show() {
        if (LoadingScreen* screen = instance.get()) screen->gameObject().SetActive(true);
    }
};

}  // namespace vexmoor
