/*
 * Keeps a list of clips and hands one at a time to a ClipPlayer, which is advanced only in Tick.
 * Both forms of Play end in Start, which shows the first frame and sets `playing_`; Tick does
 * nothing without that flag and clears it when the clip has run out.
 */
#include "engine/anim/Animation.h"

#include <fmt/format.h>

#include "engine/core/GameObject.h"

namespace engine {

void Animation::AddClip(std::shared_ptr<const AnimationClip> added) {
    if (!added) return;
    for (auto& c : clips_)
        if (c->name == added->name) {
            // A clip of the same name takes the old one's place, so names stay unique in the list.
            c = std::move(added);
            return;
        }
    clips_.push_back(std::move(added));
}

std::shared_ptr<const AnimationClip> Animation::GetClip(std::string_view name) const {
    for (const auto& c : clips_)
        if (c->name == name) return c;
    // The default clip can be found by name without having been added; an added clip of that name
    // wins.
    if (clip && clip->name == name) return clip;
    return nullptr;
}

bool Animation::Play() { return Start(clip); }

bool Animation::Play(std::string_view name) {
    auto found = GetClip(name);
    if (!found)
        WarnOnce(std::string("play:") += name,
                 fmt::format("Animation on '{}': no clip '{}'", this->name(), name));
    return Start(std::move(found));
}

bool Animation::Start(std::shared_ptr<const AnimationClip> next) {
    // Returning before the player is touched lets the current clip play on after a failed request.
    if (!next) return false;
    player_.Start(std::move(next));
    player_.clip()->Sample(gameObject(), 0);  // its first frame shows at once; events fire with the next step
    playing_ = true;
    return true;
}

void Animation::Stop() { playing_ = false; }

bool Animation::IsPlaying(std::string_view name) const {
    return playing_ && player_.clip() && player_.clip()->name == name;
}

void Animation::Tick(float scaledSeconds, float unscaledSeconds) {
    if (!playing_) return;
    const AnimationClip* playingClip = player_.clip();
    player_.Advance(updateMode == AnimatorUpdateMode::UnscaledTime ? unscaledSeconds : scaledSeconds,
                    gameObject(), [this](const AnimationEvent& e) { return FireEvent(e); });
    // A handler may have started another clip; that one plays on.
    if (player_.clip() == playingClip && player_.atEnd()) playing_ = false;
}

void Animation::OnEnable() {
    if (playAutomatically) Play();
}

}  // namespace engine
