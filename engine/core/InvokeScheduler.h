#pragma once
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {

// Delayed and repeating member calls, due in scaled time. A call whose component is gone is dropped.
class InvokeScheduler {
public:
    void Schedule(Component& target, InvokeKey key, std::function<void()> call, double due, float repeat);
    void Cancel(const Component& target, const InvokeKey* key);  // key null: every call of target
    bool Has(const Component& target, const InvokeKey* key) const;
    void Run(double now);  // calls everything due at or before `now`, in due order
    void Clear() { calls_.clear(); }

private:
    struct Call {
        const Component* targetAddress;  // for cancel lookups; never dereferenced
        Ref<Component> target;
        InvokeKey key;
        std::function<void()> call;
        double due;
        float repeat;  // < 0: once
        unsigned long order;
        bool cancelled = false;
    };
    std::vector<Call> calls_;
    unsigned long nextOrder_ = 0;
};

}  // namespace engine
