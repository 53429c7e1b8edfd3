#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/CoreFwd.h"

namespace engine {

// Named object templates. A prefab is a function that builds the object (and its children) in a scene,
// under an optional parent, and returns its root.
class PrefabRegistry {
public:
    using Builder = std::function<GameObject&(Scene&, Transform* parent)>;

    void Register(const std::string& name, Builder builder) { builders_[name] = std::move(builder); }
    bool Has(const std::string& name) const { return builders_.count(name) != 0; }
    const Builder* Find(const std::string& name) const {
        auto it = builders_.find(name);
        return it == builders_.end() ? nullptr : &it->second;
    }

    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& entry : builders_)
            out.push_back(entry.first);
        return out;
    }

private:
    std::map<std::string, Builder> builders_;
};

}  // namespace engine
