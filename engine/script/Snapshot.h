#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class GameObject;

// The state of the running engine as one JSON object, printed by scripts and read by `until`.
// Engine sections: frame, time, realtime, time_scale, scene, objects, ui, buttons. The game adds its own
// sections and the object criteria through the hooks below; names are stable (add, never rename).
class Snapshot {
public:
    using Section = std::function<nlohmann::json()>;
    using ObjectFilter = std::function<bool(const GameObject&)>;
    using ObjectField = std::function<std::optional<nlohmann::json>(const GameObject&)>;

    // Adds a section, or replaces the one of that name (engine sections included).
    static void AddSection(std::string name, Section section);
    static bool HasSection(const std::string& name);
    // World objects are listed when they have a tag other than "Untagged" or a collider, or when the
    // filter accepts them (the game's health component).
    static void SetObjectFilter(ObjectFilter include);
    // An extra field of each listed object, left out where it returns nullopt; may replace "cell".
    static void AddObjectField(std::string name, ObjectField field);

    // Every section, or only the named ones (an `until` reads a few, every frame).
    static nlohmann::json Take(const std::vector<std::string>& only = {});

    // Back to the engine sections only (tests that added their own).
    static void ResetHooks();
};

}  // namespace engine
