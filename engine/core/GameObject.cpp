/*
 * Turns changes in an object's active state into Awake, OnEnable and OnDisable calls on its
 * components. Attach wakes a component as it is added; ActivationChanged wakes those added while
 * the object was inactive, then passes the change down to the children. Flags kept on each
 * component stop the two paths from repeating a callback.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Engine.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

namespace engine {

GameObject::GameObject(Scene& scene, std::string name, std::unique_ptr<Transform> transform)
    : scene_(&scene), name_(std::move(name)), transform_(transform.get()) {
    // The transform counts as awake from the start, so ActivationChanged never calls Awake on it.
    transform->gameObject_ = this;
    transform->awoken_ = true;
    transform->started_ = true;
    components_.push_back(std::move(transform));
}

GameObject::~GameObject() {
    // Marks every component before the first is freed, so a Ref to a sibling already reads as null
    // while component destructors run.
    for (auto& c : components_)
        c->MarkDestroyed();
}

void GameObject::SetLayer(int layer) {
    layer_ = layer;
    transform_->Touched();  // physics re-reads filters of moved or changed objects
}

bool GameObject::activeInHierarchy() const {
    // Nothing is cached: the walk starts at the object itself, and one inactive ancestor is enough
    // to make it inactive.
    for (const Transform* t = transform_; t; t = t->parent())
        if (!t->gameObject().activeSelf_) return false;
    return true;
}

bool GameObject::IsDestroying(const Component& c) { return c.destroying_; }

void GameObject::Attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    c.gameObject_ = this;
    components_.push_back(std::move(component));
    if (scene_->inBatch()) {
        scene_->DeferAwake(*this);
        return;
    }
    // A component added to an inactive object stays unawoken until ActivationChanged(true) reaches
    // it.
    if (!activeInHierarchy()) return;
    c.awoken_ = true;
    CallSafely(c, "Awake", [&] { c.Awake(); });
    // Awake may have disabled, deactivated or destroyed the component, or toggled the object so
    // that OnEnable has already run, hence the fresh checks.
    if (c.enabled_ && !c.onEnableCalled_ && activeInHierarchy() && !c.destroying_) {
        c.onEnableCalled_ = true;
        CallSafely(c, "OnEnable", [&] { c.OnEnable(); });
    }
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    bool was = activeInHierarchy();
    activeSelf_ = active;
    bool now = activeInHierarchy();
    // Under an inactive parent both values are false, so only the object's own flag changes and no
    // callback runs.
    if (was != now) ActivationChanged(now);
}

void GameObject::ActivationChanged(bool nowActive) {
    if (destroying_) return;
    // Components added by these callbacks are handled by Attach itself, so iterate by index.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component& c = *components_[i];
        if (c.destroying_) continue;
        if (nowActive) {
            if (!c.awoken_) {
                // Set before the call, so a callback that toggles the object cannot wake the
                // component twice.
                c.awoken_ = true;
                CallSafely(c, "Awake", [&] { c.Awake(); });
            }
            if (c.enabled_ && !c.onEnableCalled_ && activeInHierarchy()) {
                c.onEnableCalled_ = true;
                CallSafely(c, "OnEnable", [&] { c.OnEnable(); });
            }
        } else {
            // OnDisable goes only to components that had OnEnable, which keeps the two paired.
            if (c.onEnableCalled_) {
                c.onEnableCalled_ = false;
                CallSafely(c, "OnDisable", [&] { c.OnDisable(); });
            }
            c.StopAllCoroutines();
        }
    }
    if (activeInHierarchy() != nowActive) return;  // a callback flipped it back; that call propagated already
    auto children = transform_->children();
    for (Transform* child : children)
        if (child->gameObject().activeSelf_) child->gameObject().ActivationChanged(nowActive);
}

}  // namespace engine
