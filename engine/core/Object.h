#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace engine {

namespace detail {
// Shared by an object and every Ref to it; cleared when the object is destroyed.
struct Anchor {
    bool alive = true;
};
}  // namespace detail

// Base of everything the engine owns on behalf of a scene (game objects and components).
// Objects are never assigned; other objects refer to them through Ref<T>. A copy (the engine's
// Instantiate of a scene object) is a new object with an identity of its own.
class Object {
public:
    Object();
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    std::uint64_t GetInstanceID() const { return id_; }
    const std::shared_ptr<detail::Anchor>& anchor() const { return anchor_; }
    bool isAlive() const { return anchor_->alive; }

    // Called by the scene when the object's destruction is carried out.
    void MarkDestroyed() { anchor_->alive = false; }

protected:
    Object(const Object&) : Object() {}  // the copy's fields, never the original's identity

private:
    std::shared_ptr<detail::Anchor> anchor_;
    std::uint64_t id_;
};

// A weak handle to an engine object: it compares equal to null once the object is gone, so scripts may keep
// it across frames. Holding one never keeps the object alive.
template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}           // NOLINT: implicit, so `ref = nullptr` reads naturally
    Ref(T* object) : ptr_(object) {  // NOLINT: implicit from a live object
        if (object) anchor_ = static_cast<const Object*>(object)->anchor();
    }
    Ref(T& object) : Ref(&object) {}  // NOLINT
    template <typename U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.get()) {}  // NOLINT

    T* get() const { return anchor_ && anchor_->alive ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }

    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }
    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

    void reset() {
        anchor_.reset();
        ptr_ = nullptr;
    }

private:
    std::shared_ptr<detail::Anchor> anchor_;
    T* ptr_ = nullptr;
};

}  // namespace engine
