#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/EventHandlers.h"

namespace engine {

// An on-screen button held with a finger (the fire button): held while any pointer that pressed it is
// down, published as the virtual button `buttonName` (Input::GetButton).
class VirtualButton : public Component, public IPointerDownHandler, public IPointerUpHandler {
public:
    std::string buttonName = "Fire";

    bool isPressed() const { return !pointers_.empty(); }
    bool pressedThisFrame() const;  // went from free to held this frame
    bool releasedThisFrame() const;

    void OnPointerDown(const PointerEventData& data) override;
    void OnPointerUp(const PointerEventData& data) override;
    void OnDisable() override { ReleaseAll(); }
    void OnApplicationPause(bool paused) override {
        if (paused) ReleaseAll();
    }

private:
    void ReleaseAll();

    std::vector<int> pointers_;
    long pressedFrame_ = -1;
    long releasedFrame_ = -1;
};

}  // namespace engine
