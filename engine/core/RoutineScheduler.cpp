/*
 * Runs coroutines as tasks, each holding a stack of routines of which only the innermost, at the
 * back, is resumed. Start runs a routine's first step at once; Resume then visits the tasks once
 * per phase, and Advance drives one until it waits, ends or throws. Stopping only sets a flag, and
 * Resume frees finished tasks after its loop.
 */
#include "engine/core/RoutineScheduler.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Time.h"

namespace engine {

Coroutine RoutineScheduler::Start(Component& owner, Routine routine) {
    if (!routine.valid() || !owner.gameObject().activeInHierarchy()) return {};
    auto task = std::make_unique<Task>(Task{nextId_++, &owner, Ref<Component>(owner), {}});
    task->stack.push_back(std::move(routine));
    // Refers to the heap-allocated task, not the vector slot, so it stays valid if the first step
    // starts more routines and tasks_ grows.
    Task& added = *tasks_.emplace_back(std::move(task));
    Advance(added, Phase::Update, true);
    return {added.id};
}

void RoutineScheduler::Stop(Coroutine coroutine) {
    for (auto& t : tasks_)
        if (t->id == coroutine.id) t->finished = true;
}

void RoutineScheduler::StopAll(const Component& owner) {
    for (auto& t : tasks_)
        if (t->ownerAddress == &owner) t->finished = true;
}

bool RoutineScheduler::Ready(const detail::Wait& w, Phase phase) {
    using detail::WaitKind;
    if (w.kind == WaitKind::FixedUpdate) return phase == Phase::FixedUpdate;
    if (phase != Phase::Update) return false;
    // A wait begun in frame 10 can pass from frame 11 on, so even a wait of 0 seconds costs a
    // frame.
    if (w.kind != WaitKind::None && Time::frameCount() <= w.frame) return false;
    switch (w.kind) {
        case WaitKind::None:
        case WaitKind::NextFrame:
            return true;
        case WaitKind::Seconds:
            return Time::time() >= w.until;
        case WaitKind::Realtime:
            return Time::realtimeSinceStartup() >= w.until;
        case WaitKind::Until:
            return !w.condition || w.condition();
        // A routine waiting for a child is not on top of the stack; Advance resumes it without
        // this test once the child is popped.
        case WaitKind::Child:
        case WaitKind::FixedUpdate:
            return false;
    }
    return false;
}

void RoutineScheduler::Advance(Task& task, Phase phase, bool starting) {
    while (!task.finished && !task.stack.empty()) {
        auto handle = task.stack.back().handle();
        auto& promise = handle.promise();
        if (!starting && !Ready(promise.wait, phase)) return;
        starting = false;
        // Cleared before resuming, because the routine writes its next wait into this same
        // promise.
        promise.wait = {};
        handle.resume();
        if (task.finished) return;  // stopped from inside
        if (promise.error) {
            const Component* owner = task.owner.get();
            try {
                std::rethrow_exception(promise.error);
            } catch (const std::exception& e) {
                Log::Error("{} routine threw: {}", owner ? owner->TypeName() : "(destroyed)", e.what());
            } catch (...) {
                Log::Error("{} routine threw an unknown exception",
                           owner ? owner->TypeName() : "(destroyed)");
            }
            // An exception ends the whole chain; the outer routines are not resumed and cannot
            // catch it.
            task.finished = true;
            return;
        }
        if (handle.done()) {
            task.stack.pop_back();
            starting = true;  // the outer routine goes on at once
            continue;
        }
        if (promise.child.valid()) {
            task.stack.push_back(std::move(promise.child));
            starting = true;  // an awaited routine starts at once
            continue;
        }
        return;  // waiting
    }
    task.finished = true;
}

void RoutineScheduler::Resume(Phase phase) {
    // Routines started while resuming are appended and already ran their first step; stopped ones are only
    // marked, so no coroutine frame is destroyed while it runs.
    std::size_t count = tasks_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Task& task = *tasks_[i];
        if (task.finished) continue;
        Component* owner = task.owner.get();
        // An inactive owner ends the routine rather than pausing it, so reactivating the object
        // does not continue it.
        if (!owner || !owner->gameObject().activeInHierarchy()) {
            task.finished = true;
            continue;
        }
        Advance(task, phase, false);
    }
    std::erase_if(tasks_, [](const std::unique_ptr<Task>& t) { return t->finished; });
}

}  // namespace engine
