#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Scene.h"

namespace engine {

// Registered scenes and the one that is loaded. A load takes effect at the end of the frame: the old
// scene's objects are destroyed (all but those kept with DontDestroyOnLoad) and the new scene's builder
// creates the new ones.
class SceneManager {
public:
    using Builder = std::function<void(Scene&)>;

    SceneManager();
    ~SceneManager();

    // Build order is the order of registration: the first is index 0, the start-up scene.
    void Register(std::string name, Builder builder);
    int sceneCountInBuildSettings() const { return static_cast<int>(registered_.size()); }
    std::optional<int> BuildIndexOf(const std::string& name) const;
    const std::string& NameOf(int buildIndex) const {
        return registered_.at(static_cast<std::size_t>(buildIndex)).name;
    }

    // Unknown names and indices are logged and ignored.
    static void LoadScene(const std::string& name);
    static void LoadScene(int buildIndex);
    static Scene& GetActiveScene();

    void RequestLoad(int buildIndex);
    bool hasPendingLoad() const { return pending_.has_value(); }
    void ApplyPendingLoad();  // called by the engine at the end of the frame

    Scene& active() { return *active_; }
    Scene& persistent() { return *persistent_; }  // objects kept across loads
    std::vector<Scene*> loaded() { return {persistent_.get(), active_.get()}; }

    void MoveToPersistent(GameObject& object);
    void UnloadAll();

private:
    struct Entry {
        std::string name;
        Builder builder;
    };
    std::vector<Entry> registered_;
    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> persistent_;
    std::optional<int> pending_;
};

}  // namespace engine
