#pragma once
#include <algorithm>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Log.h"

namespace engine {

// A list of callbacks that a UI control (or any script) fires: onClick, onValueChanged.
// Listeners may add or remove listeners, themselves included, while the signal is firing: a removed
// listener that has not run yet is skipped, an added one runs from the next Invoke on.
template <typename... Args>
class Signal {
public:
    using Listener = std::function<void(Args...)>;
    using ListenerId = std::uint64_t;

    ListenerId AddListener(Listener listener) {
        ListenerId id = ++lastId_;
        entries_.push_back({id, std::make_shared<Listener>(std::move(listener))});
        return id;
    }
    // False when the id is not (or no longer) registered.
    bool RemoveListener(ListenerId id) {
        auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.id == id; });
        if (it == entries_.end()) return false;
        entries_.erase(it);
        return true;
    }
    void RemoveAllListeners() { entries_.clear(); }
    int listenerCount() const { return static_cast<int>(entries_.size()); }

    // A listener that throws is logged; the others still run.
    void Invoke(Args... args) {
        const auto snapshot = entries_;
        for (const Entry& e : snapshot) {
            if (!IsRegistered(e.id)) continue;
            try {
                (*e.call)(args...);
            } catch (const std::exception& ex) {
                Log::Error("A signal listener threw: {}", ex.what());
            } catch (...) {
                Log::Error("A signal listener threw an unknown exception");
            }
        }
    }

private:
    struct Entry {
        ListenerId id;
        std::shared_ptr<Listener> call;  // shared so the snapshot stays valid if the entry is removed
    };
    bool IsRegistered(ListenerId id) const {
        return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.id == id; });
    }

    std::vector<Entry> entries_;
    ListenerId lastId_ = 0;
};

}  // namespace engine
