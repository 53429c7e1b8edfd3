/*
 * Moves a clip along a running time that is not wrapped at the loop point, sampling properties
 * before firing the events passed. Start and Stop raise a generation number, by which a step under
 * way notices that a handler changed playback and drops its remaining events.
 */
#include "engine/anim/ClipPlayer.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {
namespace {
// A tiny looping clip under a long step must not fire its events thousands of times in one frame.
constexpr int kMaxPassesPerStep = 64;

struct Due {
    float at;  // time over all passes
    const AnimationEvent* event;
};
}  // namespace

void ClipPlayer::Start(std::shared_ptr<const AnimationClip> clip) {
    clip_ = std::move(clip);
    time_ = 0;
    fromStart_ = true;
    ++generation_;
}

void ClipPlayer::Stop() {
    clip_.reset();
    time_ = 0;
    fromStart_ = false;
    ++generation_;
}

float ClipPlayer::normalizedTime() const {
    if (!clip_) return 0;
    return clip_->length > 0 ? time_ / clip_->length : 1.0f;
}

bool ClipPlayer::atEnd() const {
    if (!clip_) return true;
    bool loops = clip_->loop && clip_->length > 0;
    return !loops && time_ >= clip_->length;
}

void ClipPlayer::Advance(float seconds, GameObject& root, const Fire& fire) {
    auto clip = clip_;  // kept alive here even if a handler plays another clip
    if (!clip) return;
    const float length = std::max(clip->length, 0.0f);
    const bool loops = clip->loop && length > 0;
    const float from = time_;
    const bool inclusive = fromStart_;
    float to = from + std::max(seconds, 0.0f);
    if (!loops) to = std::min(to, length);
    // The excess is dropped, not caught up later: a 0.01 second clip under a 1 second step moves
    // 0.64 seconds.
    if (loops && to - from > length * kMaxPassesPerStep) to = from + length * kMaxPassesPerStep;
    // Stored before any handler runs, so a Start made by a handler is not overwritten.
    time_ = to;
    fromStart_ = false;
    clip->Sample(root, loops ? std::fmod(to, length) : to);

    if (clip->events.empty()) return;
    std::vector<Due> due;
    auto firstPass = loops ? static_cast<long>(std::floor(from / length)) : 0L;
    auto lastPass = loops ? static_cast<long>(std::floor(to / length)) : 0L;
    for (long pass = firstPass; pass <= lastPass; ++pass)
        for (const auto& e : clip->events) {
            float at = static_cast<float>(pass) * length + e.time;
            // The start is excluded so that an event on a step boundary fires once, except just
            // after Start, when an event at 0 is due. Looping over 2 seconds from 1.5 to 4.5, an
            // event at 0.5 fires for 2.5 and 4.5.
            if ((inclusive ? at >= from : at > from) && at <= to) due.push_back({at, &e});
        }
    std::stable_sort(due.begin(), due.end(), [](const Due& a, const Due& b) { return a.at < b.at; });
    const unsigned generation = generation_;
    for (const auto& d : due) {
        if (!fire(*d.event) || generation_ != generation) return;
    }
}

}  // namespace engine
