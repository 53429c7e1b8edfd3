/*
 * Translates between layer numbers, names and bit masks by way of one table shared by the whole
 * process, created on the first call that needs it. A lookup scans upwards from layer 0, so the
 * lowest layer wins when a name is used twice.
 */
#include "engine/physics/LayerMask.h"

#include <array>

#include "engine/core/Log.h"

namespace engine {
namespace {
std::array<std::string, LayerMask::kLayerCount>& Names() {
    static std::array<std::string, LayerMask::kLayerCount> names{"Default"};
    return names;
}
bool Valid(int layer) { return layer >= 0 && layer < LayerMask::kLayerCount; }
}  // namespace

void LayerMask::SetLayerName(int layer, std::string name) {
    if (!Valid(layer)) {
        Log::Error("Layer {} ('{}') is out of range 0..{}", layer, name, kLayerCount - 1);
        return;
    }
    Names()[static_cast<std::size_t>(layer)] = std::move(name);
}

int LayerMask::NameToLayer(std::string_view name) {
    // Unnamed layers hold empty strings, so an empty name would match the first of them.
    if (name.empty()) return -1;
    const auto& names = Names();
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return static_cast<int>(i);
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    return Valid(layer) ? Names()[static_cast<std::size_t>(layer)] : "";
}

void LayerMask::ResetNames() { Names() = {"Default"}; }

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    // Unsigned so that bit 31 can be set; layers 0 and 3 give 1 + 8 = 9.
    unsigned mask = 0;
    for (std::string_view name : names)
        if (int layer = NameToLayer(name); layer >= 0) mask |= 1u << layer;
    return static_cast<int>(mask);
}

}  // namespace engine
