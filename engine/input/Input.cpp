/*
 * Turns a frame's batch of events into state that scripts poll: keys, axes, the pointer and
 * touches. BeginFrame first ages what the previous frame left, then applies the events in order,
 * so one-frame flags and touch phases hold only if it runs once per frame. Virtual axes and
 * buttons stand outside that cycle and keep the value last set until it is replaced or Reset drops
 * it. The state is static, so the whole program shares one copy.
 */
#include "engine/input/Input.h"

#include <algorithm>

namespace engine {
namespace {
// The arrays hold KeyCode::Count entries and are indexed unchecked, so Count itself must not be
// passed.
std::size_t Index(KeyCode key) { return static_cast<std::size_t>(key); }
// Opposite keys cancel out: Left and Right held together give 1 - 1 = 0.
float Pair(bool negative, bool positive) { return (positive ? 1.0f : 0.0f) - (negative ? 1.0f : 0.0f); }
}  // namespace

bool Input::GetKey(KeyCode key) { return held_[Index(key)]; }
bool Input::GetKeyDown(KeyCode key) { return down_[Index(key)]; }
bool Input::GetKeyUp(KeyCode key) { return up_[Index(key)]; }
// Clears only the press flag; GetKey still reports the key as held.
void Input::UseKeyDown(KeyCode key) { down_[Index(key)] = false; }

float Input::GetAxis(std::string_view axis) {
    float keys = 0;
    if (axis == "Horizontal")
        keys =
            Pair(GetKey(KeyCode::Left) || GetKey(KeyCode::A), GetKey(KeyCode::Right) || GetKey(KeyCode::D));
    else if (axis == "Vertical")
        keys = Pair(GetKey(KeyCode::Down) || GetKey(KeyCode::S), GetKey(KeyCode::Up) || GetKey(KeyCode::W));
    auto it = virtualAxes_.find(axis);
    float virt = it == virtualAxes_.end() ? 0.0f : it->second;
    // Right held (1) with a joystick at 0.5 sums to 1.5 and reads 1.
    return std::clamp(keys + virt, -1.0f, 1.0f);
}

void Input::SetVirtualAxis(const std::string& axis, float value) { virtualAxes_[axis] = value; }
void Input::SetVirtualButton(const std::string& button, bool down) { virtualButtons_[button] = down; }

bool Input::GetButton(std::string_view button) {
    auto it = virtualButtons_.find(button);
    bool virt = it != virtualButtons_.end() && it->second;
    return virt || (button == "Fire" && GetKey(KeyCode::Space));
}

void Input::BeginFrame(const std::vector<InputEvent>& events) {
    down_.fill(false);
    up_.fill(false);
    // An ended touch stays in the list for the frame in which it ended, so scripts can see it, and
    // goes at the start of the next.
    std::erase_if(touches_, [](const Touch& t) { return t.phase == Touch::Phase::Ended; });
    for (auto& t : touches_)
        t.phase = Touch::Phase::Stationary;
    auto touch = [](int id) -> Touch* {
        auto it =
            std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.fingerId == id; });
        return it == touches_.end() ? nullptr : &*it;
    };
    for (const auto& e : events) {
        switch (e.type) {
            case InputEvent::Type::KeyDown:
                // A KeyDown for a key already held, such as a keyboard repeat, is not a new press.
                if (!held_[Index(e.key)]) down_[Index(e.key)] = true;
                held_[Index(e.key)] = true;
                break;
            case InputEvent::Type::KeyUp:
                held_[Index(e.key)] = false;
                up_[Index(e.key)] = true;
                break;
            case InputEvent::Type::PointerDown:
                if (e.pointerId == 0) mouseDown_ = true, mouse_ = e.position;
                if (Touch* t = touch(e.pointerId))
                    *t = {e.pointerId, e.position, Touch::Phase::Began};
                else
                    touches_.push_back({e.pointerId, e.position, Touch::Phase::Began});
                break;
            case InputEvent::Type::PointerMove:
                if (e.pointerId == 0) mouse_ = e.position;
                // A move with no touch behind it, such as a mouse without its button down, changes
                // only mouse_.
                if (Touch* t = touch(e.pointerId); t && t->phase != Touch::Phase::Ended) {
                    t->position = e.position;
                    // A touch that starts and moves in one batch stays Began, so scripts do not
                    // miss its start.
                    if (t->phase != Touch::Phase::Began) t->phase = Touch::Phase::Moved;
                }
                break;
            case InputEvent::Type::PointerUp:
                if (e.pointerId == 0) mouseDown_ = false, mouse_ = e.position;
                if (Touch* t = touch(e.pointerId)) t->position = e.position, t->phase = Touch::Phase::Ended;
                break;
            // Only the press flag is set: held_ stays as it was, so no release has to follow.
            case InputEvent::Type::Back:
                // The Android back key reads like Escape, so one check serves phones and desktops.
                if (!held_[Index(KeyCode::Escape)]) down_[Index(KeyCode::Escape)] = true;
                break;
            case InputEvent::Type::FocusLost:
            case InputEvent::Type::Paused:
                // Keys held when the app loses focus would otherwise stay held forever.
                for (std::size_t i = 0; i < kKeys; ++i)
                    if (held_[i]) held_[i] = false, up_[i] = true;
                break;
            default:
                break;
        }
    }
    // Events may carry KeyCode::None, the default; clearing its slots keeps it from ever reading
    // as pressed.
    held_[Index(KeyCode::None)] = down_[Index(KeyCode::None)] = up_[Index(KeyCode::None)] = false;
}

void Input::Reset() {
    held_.fill(false);
    down_.fill(false);
    up_.fill(false);
    virtualAxes_.clear();
    virtualButtons_.clear();
    mouse_ = {};
    mouseDown_ = false;
    touches_.clear();
}

}  // namespace engine
