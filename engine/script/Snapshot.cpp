/*
 * Builds a JSON picture of the running engine from a table of named functions. Take calls the
 * wanted ones and stores each result under its name, so values are read at that moment and
 * unwanted sections cost nothing. The table, the object filter and the extra object fields live in
 * one Hooks value behind State, shared by the whole process and kept until ResetHooks.
 */
#include "engine/script/Snapshot.h"

#include <cmath>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIQueries.h"

namespace engine {

using nlohmann::json;

namespace {

// Positions are printed to a ten-thousandth of a world unit: finer than anything a script compares,
// and the lines stay readable.
constexpr double kPositionSteps = 10000.0;

// For example, 1.23456 becomes 12345.6, rounds to 12346 and gives 1.2346.
double Rounded(float v) { return std::round(static_cast<double>(v) * kPositionSteps) / kPositionSteps; }

struct Hooks {
    std::map<std::string, Snapshot::Section> sections;
    Snapshot::ObjectFilter filter;
    std::vector<std::pair<std::string, Snapshot::ObjectField>> fields;
};

json ObjectEntry(const GameObject& go, const Hooks& hooks) {
    // The cell uses floor on the unrounded position: x = -0.5 lies in cell -1, where a plain cast
    // would give 0, and x = 2.99999 prints as 3.0 but stays in cell 2.
    const Vector3 p = go.transform().position();
    json entry = {{"id", go.GetInstanceID()},
                  {"name", go.name()},
                  {"tag", go.tag()},
                  {"active", go.activeInHierarchy()},
                  {"pos", {Rounded(p.x), Rounded(p.y)}},
                  {"cell", {static_cast<int>(std::floor(p.x)), static_cast<int>(std::floor(p.y))}}};
    // Runs after the standard keys are set, so a field of the same name overwrites one, while
    // nullopt leaves the standard value standing.
    for (const auto& [name, field] : hooks.fields)
        if (auto value = field(go)) entry[name] = std::move(*value);
    return entry;
}

json Objects(const Hooks& hooks) {
    json out = json::array();
    for (Scene* scene : Engine::current().scenes().loaded()) {
        for (const auto& go : scene->objects()) {
            if (go->isDestroying() || !go->isAlive()) continue;
            if (dynamic_cast<const RectTransform*>(&go->transform())) continue;  // UI has its own sections
            // The filter is asked last, just for untagged objects without a collider, and can add
            // objects but not hide them.
            bool listed = go->tag() != kUntagged || go->GetComponent<Collider2D>() ||
                          (hooks.filter && hooks.filter(*go));
            if (!listed) continue;
            out.push_back(ObjectEntry(*go, hooks));
        }
    }
    return out;
}

// Declared early because the two functions need each other: State builds its table from
// EngineSections, whose objects function reads State. That function runs only when a snapshot is
// taken, after the table is complete.
Hooks& State();

std::map<std::string, Snapshot::Section> EngineSections() {
    return {
        {"frame", [] { return json(Time::frameCount()); }},
        {"time", [] { return json(Time::time()); }},
        {"realtime", [] { return json(Time::realtimeSinceStartup()); }},
        {"time_scale", [] { return json(Time::timeScale); }},
        {"scene", [] { return json(Engine::current().scenes().active().name()); }},
        {"objects", [] { return Objects(State()); }},
        {"ui",
         [] {
             // Starts as an array so that a screen without text gives [] and not null.
             json out = json::array();
             for (const auto& t : VisibleTexts())
                 out.push_back({{"name", t.name}, {"text", t.text}});
             return out;
         }},
        {"buttons", [] { return json(VisibleButtons()); }},
    };
}

Hooks& State() {
    static Hooks hooks{EngineSections(), {}, {}};
    return hooks;
}

}  // namespace

void Snapshot::AddSection(std::string name, Section section) {
    State().sections[std::move(name)] = std::move(section);
}

bool Snapshot::HasSection(const std::string& name) { return State().sections.count(name) != 0; }

void Snapshot::SetObjectFilter(ObjectFilter include) { State().filter = std::move(include); }

// A known name keeps its place in the list and gets the new function; a new name goes to the end.
void Snapshot::AddObjectField(std::string name, ObjectField field) {
    auto& fields = State().fields;
    for (auto& entry : fields) {
        if (entry.first != name) continue;
        entry.second = std::move(field);
        return;
    }
    fields.emplace_back(std::move(name), std::move(field));
}

json Snapshot::Take(const std::vector<std::string>& only) {
    json out = json::object();
    for (const auto& [name, section] : State().sections) {
        // An empty list selects every section. A requested name that is not in the table is left
        // out of the result without an error.
        if (!only.empty() && std::find(only.begin(), only.end(), name) == only.end()) continue;
        out[name] = section();
    }
    return out;
}

void Snapshot::ResetHooks() { State() = Hooks{EngineSections(), {}, {}}; }

}  // namespace engine
