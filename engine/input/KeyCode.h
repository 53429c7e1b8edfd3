#pragma once
#include <string_view>

namespace engine {

// Keys the game can ask for. Names match the platform's key names ("Up", "Space", "Escape", "W").
enum class KeyCode {
    None,
    Up, Down, Left, Right,
    Space, Return, Escape, Backspace, Tab, LeftShift, RightShift, LeftControl, RightControl,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Count
};

KeyCode KeyCodeFromName(std::string_view name);  // case-insensitive; None when unknown
std::string_view KeyCodeName(KeyCode key);

}  // namespace engine
