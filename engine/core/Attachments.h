#pragma once
#include <memory>
#include <utility>
#include <vector>

namespace engine {

// Objects the layers above the engine keep for one running engine, one of each type: made
// value-initialised on first use and destroyed with the engine, so the next engine starts without
// them. The engine knows nothing of what they hold.
class Attachments {
public:
    Attachments() = default;
    Attachments(const Attachments&) = delete;
    Attachments& operator=(const Attachments&) = delete;
    ~Attachments() { Clear(); }

    template <typename T>
    T& Get() {
        for (Entry& entry : entries_)
            if (entry.key == &kKey<T>) return *static_cast<T*>(entry.object.get());
        auto made = std::make_unique<T>();
        T& object = *made;
        entries_.push_back({&kKey<T>, Owned(made.release(), [](void* p) { delete static_cast<T*>(p); })});
        return object;
    }

    // Destroys the last made first. Each object is out of the list before its destructor runs, so what it
    // held may still ask for an attachment; one asked for then is made afresh and destroyed in turn.
    void Clear() {
        while (!entries_.empty()) {
            Entry last = std::move(entries_.back());
            entries_.pop_back();
        }
    }

private:
    // One address per type, the same in every translation unit; needs no run-time type information.
    template <typename T>
    static inline const char kKey = 0;

    using Owned = std::unique_ptr<void, void (*)(void*)>;
    struct Entry {
        const void* key;
        Owned object;
    };
    std::vector<Entry> entries_;
};

}  // namespace engine
