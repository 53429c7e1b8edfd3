#pragma once
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

// Physics layers 0..31 by name. Names are project settings: the game registers them as its prefabs are
// registered and they hold until the process state is reset. Layer 0 is "Default".
struct LayerMask {
    static constexpr int kLayerCount = 32;

    int value = 0;  // one bit per layer

    static void SetLayerName(int layer, std::string name);  // out-of-range layers are logged and ignored
    static int NameToLayer(std::string_view name);          // -1 for an unknown name
    static std::string LayerToName(int layer);              // "" for an unnamed or invalid layer
    static void ResetNames();                               // only "Default" named, as at start-up

    // The mask of the named layers; unknown names add nothing.
    static int GetMask(std::initializer_list<std::string_view> names);
    template <typename... Names>
    static int GetMask(const Names&... names) {
        return GetMask({std::string_view(names)...});
    }
};

}  // namespace engine
