/*
 * Turns pointer presses and releases into one button state: the list of pointer ids decides it,
 * and Input and the frame stamps change only when that list stops or starts being empty.
 */
#include "engine/ui/VirtualButton.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/input/Input.h"

namespace engine {

bool VirtualButton::pressedThisFrame() const { return pressedFrame_ == Time::frameCount(); }
bool VirtualButton::releasedThisFrame() const { return releasedFrame_ == Time::frameCount(); }

void VirtualButton::OnPointerDown(const PointerEventData& data) {
    if (std::find(pointers_.begin(), pointers_.end(), data.pointerId) != pointers_.end()) return;
    if (pointers_.empty()) pressedFrame_ = Time::frameCount();
    pointers_.push_back(data.pointerId);
    Input::SetVirtualButton(buttonName, true);
}

void VirtualButton::OnPointerUp(const PointerEventData& data) {
    // With pointers 1 and 2 down, lifting 1 leaves {2} and returns early; lifting 2 publishes the
    // release.
    if (std::erase(pointers_, data.pointerId) == 0 || !pointers_.empty()) return;
    releasedFrame_ = Time::frameCount();
    Input::SetVirtualButton(buttonName, false);
}

void VirtualButton::ReleaseAll() {
    if (pointers_.empty()) return;
    pointers_.clear();
    releasedFrame_ = Time::frameCount();
    Input::SetVirtualButton(buttonName, false);
}

}  // namespace engine
