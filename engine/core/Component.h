#pragma once
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class GameObject;
class Transform;
class Collider2D;
struct Collision2D;
class Routine;  // engine/core/Routine.h, for the scripts that run routines

// Identifies a routine started by Component::StartCoroutine.
struct Coroutine {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

// Identifies a delayed call: the class and the member function it calls.
struct InvokeKey {
    std::type_index type = typeid(void);
    std::array<unsigned char, 2 * sizeof(void*)> method{};
    bool operator==(const InvokeKey&) const = default;

    template <typename C>
    static InvokeKey Of(void (C::*m)()) {
        static_assert(sizeof(m) <= sizeof(method));
        InvokeKey key{typeid(C), {}};
        std::memcpy(key.method.data(), &m, sizeof(m));
        return key;
    }
};

// A script attached to a game object. The engine calls the lifecycle methods in this order:
// Awake, OnEnable, Start (before its first frame), then each frame FixedUpdate (per physics step), Update,
// LateUpdate; OnDisable and OnDestroy at the end. An exception thrown from any of them is logged with the
// class and method, and the frame goes on.
class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    // A copy of this component's settings for the engine's Instantiate of a scene object, not yet on any
    // object. Null for a component that cannot be copied (the default); the copy then goes without it.
    virtual std::unique_ptr<Component> Clone() const { return nullptr; }

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(std::string_view tag) const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    template <typename T>
    T* GetComponent() const;

    // The class name used in log lines ("GameManager.Update threw ...").
    std::string TypeName() const;

    // Lifecycle; all optional.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnCollisionEnter2D(const Collision2D& /*collision*/) {}
    virtual void OnCollisionStay2D(const Collision2D& /*collision*/) {}
    virtual void OnCollisionExit2D(const Collision2D& /*collision*/) {}
    virtual void OnTriggerEnter2D(Collider2D& /*other*/) {}
    virtual void OnTriggerStay2D(Collider2D& /*other*/) {}
    virtual void OnTriggerExit2D(Collider2D& /*other*/) {}

    // Delayed calls of a member function, in scaled time; they stop with the object.
    template <typename C>
    void Invoke(void (C::*method)(), float delaySeconds) {
        ScheduleInvoke(InvokeKey::Of(method), Bind(method), delaySeconds, -1);
    }
    template <typename C>
    void InvokeRepeating(void (C::*method)(), float delaySeconds, float repeatSeconds) {
        ScheduleInvoke(InvokeKey::Of(method), Bind(method), delaySeconds, repeatSeconds);
    }
    template <typename C>
    void CancelInvoke(void (C::*method)()) {
        CancelInvokes(InvokeKey::Of(method), true);
    }
    void CancelInvoke() { CancelInvokes({}, false); }
    template <typename C>
    bool IsInvoking(void (C::*method)()) const {
        return HasInvokes(InvokeKey::Of(method), true);
    }
    bool IsInvoking() const { return HasInvokes({}, false); }

    // Routines run until they finish or this object is disabled or destroyed. The routine runs at once up to
    // its first wait.
    Coroutine StartCoroutine(Routine routine);
    void StopCoroutine(Coroutine coroutine);
    void StopAllCoroutines();

protected:
    // Settings only: the copy belongs to no object and has not woken.
    Component(const Component& other) : Object(other), enabled_(other.enabled_) {}

private:
    friend class GameObject;
    friend class Scene;
    friend class Engine;

    template <typename C>
    std::function<void()> Bind(void (C::*method)()) {
        static_assert(std::is_base_of_v<Component, C>);
        return [this, method] { (static_cast<C*>(this)->*method)(); };
    }
    void ScheduleInvoke(InvokeKey key, std::function<void()> call, float delay, float repeat);
    void CancelInvokes(const InvokeKey& key, bool matchKey);
    bool HasInvokes(const InvokeKey& key, bool matchKey) const;

    GameObject* gameObject_ = nullptr;  // the owner; outlives this component
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool onEnableCalled_ = false;  // OnEnable ran and OnDisable has not
    bool destroying_ = false;
};

}  // namespace engine

#include "engine/core/GameObject.h"
