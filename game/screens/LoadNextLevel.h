#pragma once
#include <functional>

#include "engine/core/Component.h"

namespace vexmoor {

// The exit gate: once open, the player's tank driving into it turns to face up, drives off the top of
// the field and completes the stage.
class LoadNextLevel : public engine::Component {
public:
    static constexpr float kTurnSeconds = 0.5f;
    static constexpr float kDriveSeconds = 0.5f;
    static constexpr float kDriveToY = 16;

    // The tutorial's own end (its PlayGame); the tutorial fills it.
    [[nodiscard]] static std::function<void()>& TutorialPlayGame();

    void OnTriggerEnter2D(engine::Collider2D& other) override;
    void OnEnable() override { leaving_ = false; }
    void Finish();
    void Rearm() { leaving_ = false; }  // a new stage's gate takes the next tank

private:
    bool leaving_ = false;  // a tank is already on its way out: a second contact does nothing
};

}  // namespace vexmoor
