/*
 * Holds the registered scene builders, the active scene and a persistent scene that loads leave
 * alone. Load requests only record a build index; ApplyPendingLoad later destroys the old scene's
 * objects and builds the new one.
 */
#include "engine/core/SceneManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

// Both scenes exist from the start, so active() and loaded() have something to return before the
// first load.
SceneManager::SceneManager()
    : active_(std::make_unique<Scene>("", -1)),
      persistent_(std::make_unique<Scene>("DontDestroyOnLoad", -1)) {}

SceneManager::~SceneManager() = default;

void SceneManager::Register(std::string name, Builder builder) {
    registered_.push_back({std::move(name), std::move(builder)});
}

std::optional<int> SceneManager::BuildIndexOf(const std::string& name) const {
    // With duplicate names the first registration wins.
    for (std::size_t i = 0; i < registered_.size(); ++i)
        if (registered_[i].name == name) return static_cast<int>(i);
    return std::nullopt;
}

void SceneManager::LoadScene(const std::string& name) {
    auto& self = Engine::current().scenes();
    if (auto index = self.BuildIndexOf(name)) {
        self.RequestLoad(*index);
        return;
    }
    Log::Error("Scene '{}' is not in the build list", name);
}

void SceneManager::LoadScene(int buildIndex) { Engine::current().scenes().RequestLoad(buildIndex); }

Scene& SceneManager::GetActiveScene() { return Engine::current().scenes().active(); }

void SceneManager::RequestLoad(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= sceneCountInBuildSettings()) {
        Log::Error("Scene build index {} is out of range", buildIndex);
        return;
    }
    // A later request replaces one still pending.
    pending_ = buildIndex;
}

void SceneManager::ApplyPendingLoad() {
    if (!pending_) return;
    int index = *pending_;
    // Cleared first, so a load requested by callbacks during the teardown or the wake-up is kept
    // for the next call.
    pending_.reset();
    const Entry& entry = registered_[static_cast<std::size_t>(index)];
    active_->DestroyEverything();
    Engine::current().OnSceneUnloaded();
    active_ = std::make_unique<Scene>(entry.name, index);
    active_->BeginBatch();  // the whole scene exists before any Awake runs
    try {
        entry.builder(*active_);
    } catch (const std::exception& e) {
        Log::Error("Building scene '{}' failed: {}", entry.name, e.what());
    }
    // Also reached after a failed build, so the objects made before the exception still wake.
    active_->EndBatch();
}

void SceneManager::MoveToPersistent(GameObject& object) {
    if (&object.scene() == persistent_.get()) return;
    object.scene().MoveRootTo(object, *persistent_);
}

void SceneManager::UnloadAll() {
    active_->DestroyEverything();
    persistent_->DestroyEverything();
}

}  // namespace engine
