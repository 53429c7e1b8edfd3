/*
 * Finds key codes by name and names by key code, taking a name's position in one table as the
 * numeric value of its code.
 */
#include "engine/input/KeyCode.h"

#include <array>
#include <cctype>

namespace engine {
namespace {

constexpr std::array<std::string_view, static_cast<int>(KeyCode::Count)> kNames = {
    "",    "Up",         "Down",        "Left",      "Right",      "Space", "Return", "Escape", "Backspace",
    "Tab", "Left Shift", "Right Shift", "Left Ctrl", "Right Ctrl", "A",     "B",      "C",      "D",
    "E",   "F",          "G",           "H",         "I",          "J",     "K",      "L",      "M",
    "N",   "O",          "P",           "Q",         "R",          "S",     "T",      "U",      "V",
    "W",   "X",          "Y",           "Z",         "0",          "1",     "2",      "3",      "4",
    "5",   "6",          "7",           "8",         "9",          "F1",    "F2",     "F3",     "F4",
    "F5",  "F6",         "F7",          "F8",        "F9",         "F10",   "F11",    "F12",    "Home",
    "End", "Delete",     "Left Alt",    "Right Alt"};

// The size check comes first so that b can be read with a's index. The casts matter because
// std::tolower is undefined for negative char values.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

// "Enter" is a second name for Return, so it does not survive a round trip: KeyCodeName gives back
// "Return". The scan starts at 1 because entry 0 is the empty name of None.
KeyCode KeyCodeFromName(std::string_view name) {
    if (name.empty()) return KeyCode::None;
    if (EqualsIgnoreCase(name, "Enter")) return KeyCode::Return;
    for (std::size_t i = 1; i < kNames.size(); ++i)
        if (EqualsIgnoreCase(name, kNames[i])) return static_cast<KeyCode>(i);
    return KeyCode::None;
}

std::string_view KeyCodeName(KeyCode key) {
    // A negative value turns into a huge index here, so the one range check covers it too.
    auto i = static_cast<std::size_t>(key);
    return i < kNames.size() ? kNames[i] : std::string_view{};
}

}  // namespace engine
