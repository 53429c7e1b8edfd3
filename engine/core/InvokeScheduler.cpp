#include "engine/core/InvokeScheduler.h"

#include <algorithm>

#include "engine/core/Lifecycle.h"

namespace engine {

void InvokeScheduler::Schedule(Component& target, InvokeKey key, std::function<void()> call, double due,
                               float repeat) {
    calls_.push_back({&target, Ref<Component>(target), key, std::move(call), due, repeat, nextOrder_++});
}

void InvokeScheduler::Cancel(const Component& target, const InvokeKey* key) {
    for (auto& c : calls_)
        if (c.targetAddress == &target && (!key || c.key == *key)) c.cancelled = true;
}

bool InvokeScheduler::Has(const Component& target, const InvokeKey* key) const {
    return std::any_of(calls_.begin(), calls_.end(), [&](const Call& c) {
        return !c.cancelled && c.targetAddress == &target && c.target && (!key || c.key == *key);
    });
}

void InvokeScheduler::Run(double now) {
    // Each pass takes the earliest due call; a call may schedule or cancel others.
    for (;;) {
        std::erase_if(calls_, [](const Call& c) { return c.cancelled || !c.target; });
        auto next = std::min_element(calls_.begin(), calls_.end(), [](const Call& a, const Call& b) {
            return a.due != b.due ? a.due < b.due : a.order < b.order;
        });
        if (next == calls_.end() || next->due > now) return;
        Call call = *next;
        if (call.repeat > 0) {
            next->due += call.repeat;
            next->order = nextOrder_++;
        } else {
            calls_.erase(next);
        }
        if (Component* target = call.target.get()) CallSafely(*target, "Invoke", call.call);
        // A repeating call that was due several times in one long frame runs once per pass of this loop.
    }
}

}  // namespace engine
