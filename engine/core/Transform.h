#pragma once
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace engine {

// 2D affine matrix [a c tx; b d ty]: maps local points to the parent's space.
struct Affine2D {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Affine2D operator*(const Affine2D& o) const;  // this after o
    Affine2D Inverse() const;
};

// Position, rotation (degrees about z; 2D only) and scale of a game object relative to its parent.
// The z of positions is kept but plays no part in 2D maths.
class Transform : public Component {
public:
    Vector3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vector3 p);
    Vector3 localEulerAngles() const { return localEuler_; }
    void SetLocalEulerAngles(Vector3 e);
    Vector3 localScale() const { return localScale_; }
    void SetLocalScale(Vector3 s);

    Vector3 position() const;
    void SetPosition(Vector3 worldPosition);
    float rotationZ() const;  // world rotation in degrees
    void SetRotationZ(float worldDegrees);
    Vector3 eulerAngles() const { return {0, 0, rotationZ()}; }
    Vector3 lossyScale() const;
    Vector2 up() const;  // the local y axis in world space, unit length
    Vector2 right() const;
    void Translate(Vector3 delta);  // in world space

    Affine2D localToWorld() const;
    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;

    Transform* parent() const { return parent_; }
    void SetParent(Transform* parent, bool worldPositionStays = true);
    const std::vector<Transform*>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    Transform* Find(std::string_view childName) const;  // a direct child; "a/b" walks down
    Transform& root();
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();
    bool IsChildOf(const Transform& other) const;

    // Changes with every move; lets physics tell script moves from its own.
    unsigned long version() const { return version_; }

    // A new transform of the same kind with this one's local position, rotation and scale (and layout),
    // on no object and under no parent: the start of a copy of the object.
    virtual std::unique_ptr<Transform> CopyLocal() const;

protected:
    void Touched();

private:
    friend class GameObject;
    friend class Scene;
    void DetachFromParent();

    Vector3 localPosition_;
    Vector3 localEuler_;
    Vector3 localScale_ = Vector3::one();
    Transform* parent_ = nullptr;       // not owned: the scene owns every object
    std::vector<Transform*> children_;  // in sibling order
    unsigned long version_ = 0;
};

}  // namespace engine

namespace engine {

template <typename T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (auto* c = GetComponent<T>()) return c;
    for (Transform* child : transform_->children())
        if (auto* c = child->gameObject().GetComponentInChildren<T>(includeInactive)) return c;
    return nullptr;
}

template <typename T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy()) return out;
    for (T* c : GetComponents<T>())
        out.push_back(c);
    for (Transform* child : transform_->children())
        for (T* c : child->gameObject().GetComponentsInChildren<T>(includeInactive))
            out.push_back(c);
    return out;
}

template <typename T>
T* GameObject::GetComponentInParent() const {
    for (const Transform* t = transform_; t; t = t->parent())
        if (auto* c = t->gameObject().GetComponent<T>()) return c;
    return nullptr;
}

}  // namespace engine
