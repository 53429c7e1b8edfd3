/*
 * Gives scripts free functions to create, destroy and find objects, passing the work to the scene
 * concerned. Creation runs inside a scene batch, during which GameObject::Attach defers Awake, so
 * scripts wake on an object that is complete and in place. Prefab creation and the searches go
 * through Engine::current() and so need a running engine.
 */
#include "engine/core/Objects.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {

GameObject* Instantiate(const std::string& prefab, Transform* parent) {
    const auto* builder = Engine::current().prefabs().Find(prefab);
    if (!builder) {
        Log::Error("No prefab named '{}'", prefab);
        return nullptr;
    }
    // A child must live in its parent's scene; only a parentless object goes to the active one.
    Scene& scene = parent ? parent->gameObject().scene() : Engine::current().scenes().active();
    scene.BeginBatch();
    GameObject* root = nullptr;
    try {
        root = &(*builder)(scene, parent);
    } catch (const std::exception& e) {
        Log::Error("Building prefab '{}' failed: {}", prefab, e.what());
    }
    // Reached after a caught exception too, so a failed build still closes its batch; the caller
    // then gets null.
    scene.EndBatch();
    return root;
}

GameObject* Instantiate(const std::string& prefab, Vector3 position, float rotationZ, Transform* parent) {
    // Has to pick the same scene as the call below, or this batch would not hold back the new
    // object's scripts. That call opens its own batch inside this one.
    Scene& scene = parent ? parent->gameObject().scene() : Engine::current().scenes().active();
    scene.BeginBatch();  // place it before its scripts wake, as they may read their position in Awake
    GameObject* root = Instantiate(prefab, parent);
    if (root) {
        root->transform().SetPosition(position);
        root->transform().SetRotationZ(rotationZ);
    }
    scene.EndBatch();
    return root;
}

GameObject* Instantiate(const GameObject& original, Vector3 position, float rotationZ, Transform* parent) {
    if (original.isDestroying()) {
        Log::Error("Instantiate: '{}' is being destroyed; nothing to copy", original.name());
        return nullptr;
    }
    // Without a parent the copy joins the original's scene, which need not be the active one.
    Scene& scene = parent ? parent->gameObject().scene() : original.scene();
    scene.BeginBatch();
    GameObject& copy = scene.CreateCopy(original, parent);
    copy.transform().SetPosition(position);
    copy.transform().SetRotationZ(rotationZ);
    scene.EndBatch();
    return &copy;
}

void Destroy(GameObject& object, float delaySeconds) {
    if (delaySeconds > 0) {
        // The scene receives a point in time, not a duration: at time 12 a delay of 1.5 means
        // 13.5. Zero or negative delays take the direct path below.
        object.scene().DestroyAfter(object, Time::time() + delaySeconds);
        return;
    }
    object.scene().Destroy(object);
}

void Destroy(GameObject* object, float delaySeconds) {
    // Null is ignored, so the result of Find or Instantiate can be passed straight in.
    if (object) Destroy(*object, delaySeconds);
}

void Destroy(Component& component) { component.gameObject().scene().Destroy(component); }

void DontDestroyOnLoad(GameObject& object) { Engine::current().scenes().MoveToPersistent(object); }

GameObject* Find(std::string_view name) {
    // Scenes are searched in loaded() order and the first match wins. The result is a bare
    // pointer; keep it in a Ref to hold it across frames.
    for (Scene* scene : Engine::current().scenes().loaded())
        if (GameObject* go = scene->Find(name)) return go;
    return nullptr;
}

GameObject* FindWithTag(std::string_view tag) {
    for (Scene* scene : Engine::current().scenes().loaded())
        if (GameObject* go = scene->FindWithTag(tag)) return go;
    return nullptr;
}

// Matches are grouped by scene, in loaded() order; the list is empty when there are none.
std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    for (Scene* scene : Engine::current().scenes().loaded())
        for (GameObject* go : scene->FindGameObjectsWithTag(tag))
            out.push_back(go);
    return out;
}

}  // namespace engine
