/*
 * Runs tweens from start to end and implements the handles that scripts hold. Update steps each
 * active tween through Advance, which waits out the delay, captures the start value once, then
 * applies eased progress until Complete takes over. Ending a tween only sets its finished flag;
 * the lists are not shrunk while a pass runs, so callbacks may kill or add tweens at that time.
 * Handles reach a tween through a weak pointer and act only while it is active.
 */
#include "engine/anim/TweenManager.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// Keeps an exception from a tween's own function out of the manager's pass, which would otherwise
// stop with updating_ still set. Returns false after logging it.
template <typename F>
bool CallTweenSafely(const char* what, F&& call) {
    try {
        call();
        return true;
    } catch (const std::exception& e) {
        Log::Error("Tween {} threw: {}", what, e.what());
    } catch (...) {
        Log::Error("Tween {} threw an unknown exception", what);
    }
    return false;
}

// Where a tween rests when it is over: a yoyo with an even number of cycles ends back at the start.
float FinalProgress(const detail::TweenState& t) {
    // Two yoyo cycles rest at 0, three at 1. An endless tween that is killed with complete rests
    // at 1.
    bool backAtStart = t.loopType == LoopType::Yoyo && t.loops > 0 && t.loops % 2 == 0;
    return backAtStart ? 0.0f : 1.0f;
}

}  // namespace

Tween TweenManager::Add(std::shared_ptr<detail::TweenState> tween) {
    // Made before the push, which moves the pointer away.
    Tween handle{tween};
    (updating_ ? added_ : tweens_).push_back(std::move(tween));
    return handle;
}

void TweenManager::Update(float scaledSeconds, float unscaledSeconds) {
    updating_ = true;
    // Index loop: nothing is added to tweens_ during the pass, callbacks only flag.
    for (std::size_t i = 0; i < tweens_.size(); ++i) {
        detail::TweenState& t = *tweens_[i];
        // A paused tween does not count down its delay either.
        if (!t.Active() || t.paused) continue;
        Advance(t, t.unscaled ? unscaledSeconds : scaledSeconds);
    }
    updating_ = false;
    std::erase_if(tweens_, [](const auto& t) { return !t->Active(); });
    // Tweens started and ended within the same pass never reach the main list.
    for (auto& t : added_)
        if (t->Active()) tweens_.push_back(std::move(t));
    added_.clear();
}

void TweenManager::Advance(detail::TweenState& t, float seconds) {
    if (t.delay > 0) {
        t.delay -= seconds;
        if (t.delay > 0) return;
        // With 0.1 seconds of delay left and a step of 0.25, delay becomes -0.15 and the first
        // cycle starts 0.15 seconds in.
        seconds = -t.delay;  // the rest of this frame already counts
        t.delay = 0;
    }
    if (!t.begun) {
        t.begun = true;
        // Without a start value there is nothing to blend from, so a failed capture ends the tween
        // without an update or OnComplete.
        if (t.capture && !CallTweenSafely("start", t.capture)) {
            t.finished = true;
            return;
        }
    }
    t.elapsed += seconds;
    bool forever = t.loops < 0;
    int cycles = std::max(t.loops, 1);
    // A zero duration completes on the first step, even for an endless tween, and so never reaches
    // the division below.
    if (t.duration <= 0 || (!forever && t.elapsed >= t.duration * static_cast<float>(cycles))) {
        Complete(t);
        return;
    }
    // For a duration of 2 and 2.5 elapsed, cycle is 1 and progress 0.25; a yoyo runs that cycle
    // backwards and gets 0.75.
    float cycle = std::floor(t.elapsed / t.duration);
    float progress = (t.elapsed - cycle * t.duration) / t.duration;
    if (t.loopType == LoopType::Yoyo && static_cast<long long>(cycle) % 2 == 1) progress = 1 - progress;
    // A yoyo keeps its full elapsed time, because the cycle's parity gives the direction.
    if (forever && t.loopType == LoopType::Restart) t.elapsed -= cycle * t.duration;  // keeps floats small
    if (!CallTweenSafely("update", [&] { t.apply(Evaluate(t.ease, progress)); })) t.finished = true;
}

void TweenManager::Complete(detail::TweenState& t) {
    if (t.finished) return;
    // Reached when a tween is killed with complete before its first step: apply still needs a
    // start value.
    if (!t.begun) {
        t.begun = true;
        if (t.capture) CallTweenSafely("start", t.capture);
    }
    // Set before any outside code runs, so a Kill from apply or OnComplete returns at once and
    // can't complete the tween twice.
    t.finished = true;
    if (t.TargetAlive()) CallTweenSafely("update", [&] { t.apply(FinalProgress(t)); });
    // Asked again because apply may have destroyed the target.
    if (t.onComplete && t.TargetAlive()) {
        auto callback = std::move(t.onComplete);  // a callback that kills this tween again finds nothing
        CallTweenSafely("OnComplete", callback);
    }
}

void TweenManager::Kill(detail::TweenState& t, bool complete) {
    if (!t.Active()) return;
    if (complete) {
        Complete(t);
    } else {
        t.finished = true;
    }
}

// Collects the matches first, then ends them. A tween that a callback has already ended is still
// counted but is skipped by Kill.
template <typename Match>
int TweenManager::KillWhere(Match&& match, bool complete) {
    // Copies: a completion callback may add tweens while this runs.
    std::vector<std::shared_ptr<detail::TweenState>> hits;
    for (auto* list : {&tweens_, &added_})
        for (const auto& t : *list)
            if (t->Active() && match(*t)) hits.push_back(t);
    for (auto& t : hits)
        Kill(*t, complete);
    // During a pass, erasing would shift the indices Update is using; Update erases the finished
    // ones itself.
    if (!updating_) std::erase_if(tweens_, [](const auto& t) { return !t->Active(); });
    return static_cast<int>(hits.size());
}

int TweenManager::Kill(const GameObject& owner, bool complete) {
    return KillWhere([&](const detail::TweenState& t) { return t.owner == &owner; }, complete);
}

int TweenManager::Kill(const Component& target, bool complete) {
    return KillWhere([&](const detail::TweenState& t) { return t.target == &target; }, complete);
}

void TweenManager::Clear() {
    for (auto* list : {&tweens_, &added_})
        for (auto& t : *list)
            t->finished = true;
    // Clearing here would free the state of the tween whose callback is running.
    if (updating_) return;  // the running pass drops them
    tweens_.clear();
    added_.clear();
}

// Includes paused tweens and those still waiting out their delay.
std::size_t TweenManager::activeCount() const {
    std::size_t n = 0;
    for (auto* list : {&tweens_, &added_})
        n += static_cast<std::size_t>(
            std::count_if(list->begin(), list->end(), [](const auto& t) { return t->Active(); }));
    return n;
}

// The handle.

std::shared_ptr<detail::TweenState> Tween::Live() const {
    // The returned pointer keeps the state alive while the caller uses it.
    auto s = state_.lock();
    return s && s->Active() ? s : nullptr;
}

Tween& Tween::SetEase(Ease ease) {
    if (auto s = Live()) s->ease = ease;
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    // Ignored once the tween has begun, since the start value has been read by then.
    if (auto s = Live(); s && !s->begun) s->delay = std::max(seconds, 0.0f);
    return *this;
}

Tween& Tween::SetLoops(int cycles, LoopType type) {
    if (auto s = Live()) {
        // 0 counts as one cycle, and any negative number as endless.
        s->loops = cycles < 0 ? -1 : std::max(cycles, 1);
        s->loopType = type;
    }
    return *this;
}

Tween& Tween::SetUpdate(bool unscaledTime) {
    if (auto s = Live()) s->unscaled = unscaledTime;
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
    if (auto s = Live()) s->onComplete = std::move(callback);
    return *this;
}

Tween& Tween::SetTarget(const Component& target) {
    if (auto s = Live()) {
        // All three go together: the anchor ends the tween with the component, the two pointers
        // let both KillTweens overloads match it.
        s->anchor = target.anchor();
        s->target = &target;
        s->owner = &target.gameObject();
    }
    return *this;
}

void Tween::Pause() {
    if (auto s = Live()) s->paused = true;
}

void Tween::Play() {
    if (auto s = Live()) s->paused = false;
}

void Tween::Kill(bool complete) {
    // A handle may outlive the engine, in which case there is no manager to ask.
    if (auto s = Live(); s && Engine::hasCurrent()) Engine::current().tweens().Kill(*s, complete);
}

bool Tween::IsActive() const { return Live() != nullptr; }

bool Tween::IsPlaying() const {
    auto s = Live();
    return s && !s->paused;
}

}  // namespace engine
