/*
 * Keeps a tree of 2D transforms: each node stores position, angles and scale relative to its
 * parent, and world values are worked out on demand by walking up parent_. Nothing in world space
 * is cached, so a parent's change shows in its descendants at the next read. Setters that take
 * world values convert them through the parent and then use the local setters, which end in
 * Touched to raise version_ down the whole subtree. A node's parent_ and that parent's children_
 * must agree, so reparenting changes both.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace engine {

std::unique_ptr<Transform> Transform::CopyLocal() const {
    auto copy = std::make_unique<Transform>();
    copy->localPosition_ = localPosition_;
    copy->localEuler_ = localEuler_;
    copy->localScale_ = localScale_;
    return copy;
}

// The product applies o first, then this: with a scale of 2 and tx 5 here and o moving x by 3, tx
// becomes 2 * 3 + 5 = 11.
Affine2D Affine2D::operator*(const Affine2D& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
}

Affine2D Affine2D::Inverse() const {
    float det = a * d - b * c;
    if (std::fabs(det) < 1e-12f) return {};  // a zero scale has no inverse; identity keeps callers sane
    float inv = 1.0f / det;
    Affine2D r{d * inv, -b * inv, -c * inv, a * inv, 0, 0};
    // The offset goes through the already inverted a to d: with a = 2 and tx = 6, r.a is 0.5 and
    // r.tx is -3, so 10 maps back to 2.
    r.tx = -(r.a * tx + r.c * ty);
    r.ty = -(r.b * tx + r.d * ty);
    return r;
}

namespace {
Affine2D LocalMatrix(Vector3 p, float degrees, Vector3 s) {
    float rad = degrees * Mathf::Deg2Rad;
    float cs = std::cos(rad), sn = std::sin(rad);
    return {cs * s.x, sn * s.x, -sn * s.y, cs * s.y, p.x, p.y};
}
}  // namespace

void Transform::Touched() {
    ++version_;
    for (Transform* child : children_)
        child->Touched();
}

void Transform::SetLocalPosition(Vector3 p) {
    localPosition_ = p;
    Touched();
}
void Transform::SetLocalEulerAngles(Vector3 e) {
    localEuler_ = e;
    Touched();
}
void Transform::SetLocalScale(Vector3 s) {
    localScale_ = s;
    Touched();
}

Affine2D Transform::localToWorld() const {
    Affine2D m = LocalMatrix(localPosition_, localEuler_.z, localScale_);
    return parent_ ? parent_->localToWorld() * m : m;
}

Vector3 Transform::position() const {
    // localPosition_ is already in the parent's space, so the parent's matrix applies, not this
    // node's own.
    Vector2 p = parent_ ? parent_->localToWorld().Apply(localPosition_) : Vector2(localPosition_);
    float z = localPosition_.z + (parent_ ? parent_->position().z : 0.0f);
    return {p.x, p.y, z};
}

void Transform::SetPosition(Vector3 world) {
    if (!parent_) {
        SetLocalPosition(world);
        return;
    }
    // A parent at x = 10 with scale 2 and no rotation turns world x 16 into local x 3.
    Vector2 local = parent_->localToWorld().Inverse().Apply(world);
    SetLocalPosition({local.x, local.y, world.z - parent_->position().z});
}

float Transform::rotationZ() const { return localEuler_.z + (parent_ ? parent_->rotationZ() : 0.0f); }

void Transform::SetRotationZ(float worldDegrees) {
    SetLocalEulerAngles(
        {localEuler_.x, localEuler_.y, worldDegrees - (parent_ ? parent_->rotationZ() : 0.0f)});
}

Vector3 Transform::lossyScale() const {
    Vector3 s = localScale_;
    return parent_ ? Vector3::Scale(parent_->lossyScale(), s) : s;
}

Vector2 Transform::up() const {
    float rad = rotationZ() * Mathf::Deg2Rad;
    return {-std::sin(rad), std::cos(rad)};
}

Vector2 Transform::right() const {
    float rad = rotationZ() * Mathf::Deg2Rad;
    return {std::cos(rad), std::sin(rad)};
}

void Transform::Translate(Vector3 delta) { SetPosition(position() + delta); }

Vector3 Transform::TransformPoint(Vector3 local) const {
    Vector2 p = localToWorld().Apply(local);
    return {p.x, p.y, local.z};
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    Vector2 p = localToWorld().Inverse().Apply(world);
    return {p.x, p.y, world.z};
}

void Transform::DetachFromParent() {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent_ = nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    // A parent from this node's own subtree would close a loop, and the walks up parent_ would
    // never end.
    if (parent == parent_ || parent == this || (parent && parent->IsChildOf(*this))) return;
    // World values and the active state come through the old parent, so they are read before
    // detaching.
    Vector3 world = position();
    float worldRotation = rotationZ();
    Vector3 worldScale = lossyScale();
    bool wasActive = gameObject().activeInHierarchy();
    DetachFromParent();
    parent_ = parent;
    if (parent_) {
        parent_->children_.push_back(this);
        Scene& parentScene = parent_->gameObject().scene();
        if (&parentScene != &gameObject().scene())
            gameObject().scene().MoveSubtreeTo(gameObject(), parentScene);
    }
    if (worldPositionStays) {
        SetPosition(world);
        SetRotationZ(worldRotation);
        Vector3 ps = parent_ ? parent_->lossyScale() : Vector3::one();
        auto safeDiv = [](float a, float b) { return std::fabs(b) < 1e-9f ? a : a / b; };
        // World scale 6 under a parent scale of 2 gives local 3; a parent scale near zero keeps
        // the world value instead of dividing. The field is set directly because Touched follows
        // below.
        localScale_ = {safeDiv(worldScale.x, ps.x), safeDiv(worldScale.y, ps.y), safeDiv(worldScale.z, ps.z)};
    }
    Touched();
    bool nowActive = gameObject().activeInHierarchy();
    if (wasActive != nowActive) gameObject().ActivationChanged(nowActive);
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<std::size_t>(index)];
}

Transform* Transform::Find(std::string_view path) const {
    auto slash = path.find('/');
    auto head = path.substr(0, slash);
    for (Transform* child : children_) {
        if (child->gameObject().name() != head) continue;
        if (slash == std::string_view::npos) return child;
        // When the rest of the path is not below this child, the loop goes on to later siblings of
        // the same name.
        if (Transform* found = child->Find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_)
        t = t->parent_;
    return *t;
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& s = parent_->children_;
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    // The node is already out, so the index counts places among the others: moving A to 1 in [A,
    // B, C] gives [B, A, C], and larger values end up last.
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
}

void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }
void Transform::SetAsFirstSibling() { SetSiblingIndex(0); }

// The walk starts at this node, so a transform counts as a child of itself.
bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

}  // namespace engine
