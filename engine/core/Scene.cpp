/*
 * Owns the objects of one scene from creation to deferred destruction. Create adds them to a list
 * and CreateCopy builds a cloned subtree through it. Destroying sets flags that the lookups
 * respect at once, while FlushDestroyed later runs the callbacks and frees the memory. Batches
 * hold objects back until the outermost EndBatch activates them, and moving passes ownership to
 * another scene's list.
 */
#include "engine/core/Scene.h"

#include <algorithm>
#include <unordered_set>

#include "engine/core/Lifecycle.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace engine {

Scene::Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}

Scene::~Scene() { DestroyEverything(); }

GameObject& Scene::CreateGameObject(std::string name, Transform* parent) {
    return Create(std::move(name), std::make_unique<Transform>(), parent);
}

GameObject& Scene::Create(std::string name, std::unique_ptr<Transform> transform, Transform* parent) {
    // A child lives in its parent's scene, so a hierarchy is never split across scenes.
    Scene& owner = parent ? parent->gameObject().scene() : *this;
    auto object = std::make_unique<GameObject>(owner, std::move(name), std::move(transform));
    GameObject& ref = *object;
    owner.objects_.push_back(std::move(object));
    if (parent) ref.transform().SetParent(parent, false);
    return ref;
}

GameObject& Scene::CreateCopy(const GameObject& original, Transform* parent) {
    GameObject& copy = Create(original.name(), original.transform().CopyLocal(), parent);
    copy.SetTag(original.tag());
    copy.SetLayer(original.layer());
    copy.activeSelf_ = original.activeSelf();  // before any script is on it, so nothing is told
    for (const auto& component : original.components()) {
        // The transform was already copied through CopyLocal above, so cloning it here would
        // attach a second one.
        if (component.get() == &original.transform() || GameObject::IsDestroying(*component)) continue;
        std::unique_ptr<Component> clone = component->Clone();
        if (!clone) {
            Log::Warning("Copy of '{}': its {} cannot be copied and is left out", original.name(),
                         component->TypeName());
            continue;
        }
        copy.Attach(std::move(clone));
    }
    // Children made during the copy come after the original's, so iterate over a snapshot.
    const std::vector<Transform*> children = original.transform().children();
    for (Transform* child : children)
        if (!child->gameObject().isDestroying()) CreateCopy(child->gameObject(), &copy.transform());
    return copy;
}

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> roots;
    for (const auto& go : objects_)
        if (!go->transform().parent() && !go->isDestroying()) roots.push_back(go.get());
    return roots;
}

// A linear scan: among objects with the same name the earliest in objects_ wins, and one moved in
// from another scene ranks after those already there.
GameObject* Scene::Find(std::string_view name) const {
    for (const auto& go : objects_)
        if (!go->isDestroying() && go->name() == name && go->activeInHierarchy()) return go.get();
    return nullptr;
}

GameObject* Scene::FindWithTag(std::string_view tag) const {
    for (const auto& go : objects_)
        if (!go->isDestroying() && go->tag() == tag && go->activeInHierarchy()) return go.get();
    return nullptr;
}

std::vector<GameObject*> Scene::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (const auto& go : objects_)
        if (!go->isDestroying() && go->tag() == tag && go->activeInHierarchy()) out.push_back(go.get());
    return out;
}

void Scene::MarkForDestroy(GameObject& object) {
    // Objects already marked are skipped along with their children, which were marked in the same
    // pass.
    if (object.destroying_) return;
    object.destroying_ = true;
    for (auto& c : object.components_)
        c->destroying_ = true;
    for (Transform* child : object.transform().children())
        MarkForDestroy(child->gameObject());
}

void Scene::Destroy(GameObject& object) {
    MarkForDestroy(object);
    pendingDestroy_ = true;
}

void Scene::Destroy(Component& component) {
    if (&component == &component.gameObject().transform()) {
        Destroy(component.gameObject());  // a transform goes only with its object
        return;
    }
    component.destroying_ = true;
    pendingDestroy_ = true;
}

void Scene::DestroyAfter(GameObject& object, double scaledTime) {
    delayed_.push_back({Ref(object), scaledTime});
}

void Scene::ProcessDelayedDestroys(double now) {
    for (auto& d : delayed_) {
        // With now at 5.0, an entry due at 4.9 is handled and one due at 5.1 stays for a later
        // call.
        if (d.at > now) continue;
        if (GameObject* go = d.object.get()) Destroy(*go);
        // Emptying the reference marks the entry as handled for the erase below; entries whose
        // object is already gone leave the same way.
        d.object.reset();
    }
    std::erase_if(delayed_, [](const Delayed& d) { return !d.object; });
}

void Scene::FlushDestroyed() {
    // OnDestroy may destroy more objects; a few rounds settle any sane chain. A round frees only what was
    // doomed when it began: an object destroyed from OnDisable or OnDestroy gets its own callbacks next
    // round.
    constexpr int kMaxRounds = 16;
    // If callbacks still destroy things in the last round, pendingDestroy_ stays set and the rest
    // waits for the next call.
    for (int round = 0; round < kMaxRounds && pendingDestroy_; ++round) {
        // Reset before the callbacks run, so that a Destroy made by one of them sets it again and
        // brings another round.
        pendingDestroy_ = false;
        std::vector<Component*> doomed;
        std::unordered_set<const Component*> doomedSet;
        // Freeing goes by these sets and not by destroying_, which callbacks may set on further
        // objects during this round.
        std::unordered_set<const GameObject*> doomedObjects;
        for (const auto& go : objects_) {
            if (go->destroying_) doomedObjects.insert(go.get());
            for (const auto& c : go->components_)
                if (c->destroying_) {
                    doomed.push_back(c.get());
                    doomedSet.insert(c.get());
                }
        }
        // Every OnDisable of the round runs before the first OnDestroy, and nothing is freed until
        // both loops are over, so the raw pointers in doomed stay valid.
        for (Component* c : doomed) {
            if (c->onEnableCalled_) {
                // Cleared before the call, so the component does not get OnDisable again in a
                // later round.
                c->onEnableCalled_ = false;
                CallSafely(*c, "OnDisable", [&] { c->OnDisable(); });
            }
            c->StopAllCoroutines();
        }
        for (Component* c : doomed)
            if (c->awoken_ && c != &c->gameObject().transform())
                CallSafely(*c, "OnDestroy", [&] { c->OnDestroy(); });
        for (const auto& go : objects_) {
            const bool gone = doomedObjects.count(go.get()) != 0;
            if (gone) {
                go->MarkDestroyed();
                go->transform().DetachFromParent();
                // Unlinks the children by hand so that none keeps a pointer to a freed parent, and
                // without changing children_ while it is being walked.
                for (Transform* child : go->transform().children_)
                    child->parent_ = nullptr;
                go->transform().children_.clear();
            }
            std::erase_if(go->components_, [&](const std::unique_ptr<Component>& c) {
                // Components of a doomed object stay until the object itself is freed below; only
                // those destroyed singly go here.
                return !gone && doomedSet.count(c.get()) != 0;
            });
        }
        std::erase_if(objects_, [&](const std::unique_ptr<GameObject>& go) {
            return doomedObjects.count(go.get()) != 0;
        });
    }
}

void Scene::EndBatch() {
    // Batches nest: at depth 2 this call only lowers the count to 1. A call without an open batch
    // does nothing.
    if (batchDepth_ == 0 || --batchDepth_ > 0) return;
    // Taken out first, so that objects deferred during the activations below go into a separate
    // list and do not disturb this loop.
    auto batch = std::move(batched_);
    batched_.clear();
    // Objects destroyed or deactivated since they were deferred are passed over.
    for (auto& ref : batch)
        if (GameObject* go = ref.get(); go && go->activeInHierarchy()) go->ActivationChanged(true);
}

void Scene::DestroyEverything() {
    for (auto& go : objects_)
        MarkForDestroy(*go);
    // MarkForDestroy sets only the objects' flags; without this FlushDestroyed would return at
    // once.
    pendingDestroy_ = true;
    FlushDestroyed();
    objects_.clear();
    delayed_.clear();
}

void Scene::MoveRootTo(GameObject& root, Scene& other) {
    // Starts from the topmost ancestor, since moving a child alone would split its hierarchy
    // across two scenes.
    MoveSubtreeTo(root.transform().root().gameObject(), other);
}

void Scene::MoveSubtreeTo(GameObject& top, Scene& other) {
    if (&other == this) return;
    std::vector<GameObject*> moving;
    auto collect = [&](auto& self, GameObject& go) -> void {
        moving.push_back(&go);
        for (Transform* child : go.transform().children())
            self(self, child->gameObject());
    };
    collect(collect, top);
    for (GameObject* go : moving) {
        auto it = std::find_if(objects_.begin(), objects_.end(), [&](auto& p) { return p.get() == go; });
        if (it == objects_.end()) continue;
        go->scene_ = &other;
        // Only the owning pointer changes lists; the object keeps its address, so pointers to it
        // remain valid. The emptied slot is erased right away, because other loops dereference
        // every entry.
        other.objects_.push_back(std::move(*it));
        objects_.erase(it);
    }
}

}  // namespace engine
