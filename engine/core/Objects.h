#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace engine {

// Scene-wide operations on objects, over the loaded scene and the objects kept across loads.

// Builds a registered prefab in the active scene (or the parent's scene); null, logged, when the name is
// unknown. Its scripts' Awake runs once the whole prefab exists.
GameObject* Instantiate(const std::string& prefab, Transform* parent = nullptr);
GameObject* Instantiate(const std::string& prefab, Vector3 position, float rotationZ,
                        Transform* parent = nullptr);

// A copy of a scene object (and its children) in the original's scene or the parent's, placed before its
// scripts wake, as a prefab would be; see Scene::CreateCopy for what is copied.
GameObject* Instantiate(const GameObject& original, Vector3 position, float rotationZ,
                        Transform* parent = nullptr);

void Destroy(GameObject& object, float delaySeconds = 0);  // at the end of the frame, or after the delay
void Destroy(GameObject* object, float delaySeconds = 0);
void Destroy(Component& component);
void DontDestroyOnLoad(GameObject& object);  // the object's root moves out of the loaded scene

GameObject* Find(std::string_view name);
GameObject* FindWithTag(std::string_view tag);
std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

template <typename T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    std::vector<T*> out;
    for (Scene* scene : Engine::current().scenes().loaded())
        for (T* c : scene->FindObjectsOfType<T>(includeInactive))
            out.push_back(c);
    return out;
}

template <typename T>
T* FindObjectOfType(bool includeInactive = false) {
    for (Scene* scene : Engine::current().scenes().loaded())
        for (T* c : scene->FindObjectsOfType<T>(includeInactive))
            return c;
    return nullptr;
}

}  // namespace engine
