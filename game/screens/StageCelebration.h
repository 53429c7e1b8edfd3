#pragma once
#include <string>

#include "engine/core/Component.h"

namespace engine {
class Text;
}

namespace vexmoor {

// The short celebration of a cleared stage and of the tutorial's end: a banner pops up over the field
// with its line ("STAGE CLEAR") and the stage-clear sting plays, then the banner goes by itself. It runs
// in real time, so a stage end that stops the clock does not hold it up.
class StageCelebration : public engine::Component {
public:
    static inline engine::Ref<StageCelebration> instance;
    static constexpr float kShowSeconds = 1.8f;
    static constexpr float kPopSeconds = 0.25f;
    static constexpr float kPopFrom = 0.6f;  // of the banner's size
    static constexpr const char* kStageClear = "STAGE CLEAR";
    static constexpr const char* kTutorialDone = "WELL DONE";

    engine::Ref<engine::GameObject> Banner;
    engine::Ref<engine::Text> BannerText;

    void Awake() override { instance = this; }
    void OnDestroy() override {
        if (instance == this) instance = nullptr;
    }

    // Shows the banner with the line and plays the sting; a celebration still showing starts over.
    void Celebrate(const std::string& line);
    bool showing() const;
    // Through the scene's celebration; nothing where a scene has none.
    static void Cue(const std::string& line) {
        if (StageCelebration* c = instance.get()) c->Celebrate(line);
    }

private:
    void Hide();
};

}  // namespace vexmoor
