#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {

class Component;
class Scene;
class Transform;

inline constexpr const char* kUntagged = "Untagged";

// A named thing in a scene: a transform, a tag, a layer and the components that give it behaviour.
// The scene owns its game objects; a game object owns its components (the transform first).
class GameObject : public Object {
public:
    GameObject(Scene& scene, std::string name, std::unique_ptr<Transform> transform);
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void SetLayer(int layer);

    Transform& transform() const { return *transform_; }
    Scene& scene() const { return *scene_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void SetActive(bool active);

    // Adds a component. Awake (and OnEnable) run at once when the object is active.
    template <typename T, typename... Args>
    T& AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        Attach(std::move(component));
        return ref;
    }

    template <typename T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !IsDestroying(*c)) return t;
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !IsDestroying(*c)) out.push_back(t);
        return out;
    }
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <typename T>
    T* GetComponentInParent() const;

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    bool isDestroying() const { return destroying_; }

private:
    friend class Scene;
    void Attach(std::unique_ptr<Component> component);
    static bool IsDestroying(const Component& c);
    friend class Transform;
    void ActivationChanged(bool nowActive);  // propagates OnEnable/OnDisable through the hierarchy

    Scene* scene_;
    std::string name_;
    std::string tag_ = kUntagged;
    int layer_ = 0;
    bool activeSelf_ = true;
    bool destroying_ = false;
    Transform* transform_;  // owned by components_[0]
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace engine

template <typename T>
T* engine::Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}

#include "engine/core/Transform.h"
