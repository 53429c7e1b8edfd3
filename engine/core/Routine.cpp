/*
 * Turns each co_await into a record on the promise: an overload stores what the routine waits for,
 * and the awaiter it returns just suspends. RoutineScheduler tests the record later and decides
 * when to resume.
 */
#include "engine/core/Routine.h"

#include "engine/core/Time.h"

namespace engine::detail {

SuspendWith RoutinePromise::await_transform(WaitForSeconds w) {
    wait = {WaitKind::Seconds, Time::time() + w.seconds, Time::frameCount(), {}};
    return {};
}

SuspendWith RoutinePromise::await_transform(WaitForSecondsRealtime w) {
    wait = {WaitKind::Realtime, Time::realtimeSinceStartup() + w.seconds, Time::frameCount(), {}};
    return {};
}

SuspendWith RoutinePromise::await_transform(WaitForFixedUpdate) {
    wait = {WaitKind::FixedUpdate, 0, Time::frameCount(), {}};
    return {};
}

SuspendWith RoutinePromise::await_transform(NextFrame) {
    wait = {WaitKind::NextFrame, 0, Time::frameCount(), {}};
    return {};
}

SuspendWith RoutinePromise::await_transform(WaitUntil w) {
    wait = {WaitKind::Until, 0, Time::frameCount(), std::move(w.condition)};
    return {};
}

SuspendWith RoutinePromise::await_transform(Routine&& r) {
    wait = {WaitKind::Child, 0, Time::frameCount(), {}};
    // The promise owns the awaited routine until the scheduler moves it onto the task's stack.
    child = std::move(r);
    return {};
}

}  // namespace engine::detail
