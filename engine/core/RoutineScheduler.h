#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {

// Runs the routines of every component. A routine that awaits another routine is suspended until the
// inner one finishes; the whole chain belongs to the component that started it.
class RoutineScheduler {
public:
    enum class Phase { FixedUpdate, Update };

    Coroutine Start(Component& owner, Routine routine);
    void Stop(Coroutine coroutine);
    void StopAll(const Component& owner);
    void Resume(Phase phase);  // resumes every routine whose wait is over
    void Clear() { tasks_.clear(); }
    std::size_t size() const { return tasks_.size(); }

private:
    struct Task {
        std::uint64_t id;
        const Component* ownerAddress;  // for StopAll; only compared, never dereferenced
        Ref<Component> owner;
        std::vector<Routine> stack;  // the outermost routine first
        bool finished = false;
    };
    static bool Ready(const detail::Wait& wait, Phase phase);
    void Advance(Task& task, Phase phase, bool starting);

    std::vector<std::unique_ptr<Task>> tasks_;  // stable addresses: routines start and stop routines
    std::uint64_t nextId_ = 1;
};

}  // namespace engine
