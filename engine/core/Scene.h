#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace engine {

class Transform;

// The objects of one loaded scene. Destruction is deferred: Destroy marks, the engine carries it out at
// the end of the frame (OnDisable, OnDestroy, then the memory goes).
class Scene {
public:
    Scene(std::string name, int buildIndex);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }

    GameObject& CreateGameObject(std::string name, Transform* parent = nullptr);
    // A copy of an object and its children: name, tag, layer, active flag, local placement and every
    // component that can copy itself (Component::Clone; the others are left out, logged). Refs the
    // original's scripts held still point where they pointed. Call inside a batch (Instantiate does).
    GameObject& CreateCopy(const GameObject& original, Transform* parent);
    // The same with a transform of another kind (a UI object's RectTransform).
    template <typename TransformType>
    GameObject& CreateGameObjectWith(std::string name, Transform* parent = nullptr) {
        return Create(std::move(name), std::make_unique<TransformType>(), parent);
    }

    std::vector<GameObject*> GetRootGameObjects() const;
    // Every object in creation order. Copy before iterating if callbacks may create objects.
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }

    GameObject* Find(std::string_view name) const;  // active objects only, as scripts expect
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
    template <typename T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (const auto& go : objects_) {
            if (go->isDestroying() || (!includeInactive && !go->activeInHierarchy())) continue;
            for (T* c : go->GetComponents<T>())
                out.push_back(c);
        }
        return out;
    }

    void Destroy(GameObject& object);
    void Destroy(Component& component);
    void DestroyAfter(GameObject& object, double scaledTime);  // Time::time() at which to destroy
    bool HasPendingDestroys() const { return pendingDestroy_; }
    void ProcessDelayedDestroys(double now);
    void FlushDestroyed();
    void DestroyEverything();  // scene unload

    // Objects created between BeginBatch and EndBatch are awoken together at EndBatch, so that a scene or a
    // prefab is whole before any of its scripts' Awake runs.
    void BeginBatch() { ++batchDepth_; }
    void EndBatch();
    bool inBatch() const { return batchDepth_ > 0; }
    void DeferAwake(GameObject& object) { batched_.push_back(Ref(object)); }

    // Moving objects between scenes (DontDestroyOnLoad): the root and all its descendants move.
    void MoveRootTo(GameObject& root, Scene& other);
    void MoveSubtreeTo(GameObject& top, Scene& other);  // when an object is put under a parent elsewhere

private:
    GameObject& Create(std::string name, std::unique_ptr<Transform> transform, Transform* parent);
    void MarkForDestroy(GameObject& object);

    std::string name_;
    int buildIndex_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    struct Delayed {
        Ref<GameObject> object;
        double at;
    };
    std::vector<Delayed> delayed_;
    bool pendingDestroy_ = false;
    int batchDepth_ = 0;
    std::vector<Ref<GameObject>> batched_;
};

}  // namespace engine
