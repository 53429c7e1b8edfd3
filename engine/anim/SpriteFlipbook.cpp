/*
 * Picks a picture from the time since the component was enabled, not by counting frames, so a slow
 * frame skips pictures instead of delaying the run.
 */
#include "engine/anim/SpriteFlipbook.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {

void SpriteFlipbook::OnEnable() {
    startedAt_ = Time::time();
    Show(0);
}

void SpriteFlipbook::LateUpdate() {
    const double elapsed = Time::time() - startedAt_;
    // Five pictures at 10 fps hide after 0.5 seconds, once the last has had its full time.
    if (!loop && hideWhenDone && fps > 0 && elapsed * fps >= static_cast<double>(frames.size())) {
        gameObject().SetActive(false);
        return;
    }
    Show(FrameAt(elapsed));
}

std::size_t SpriteFlipbook::FrameAt(double elapsed) const {
    if (frames.empty() || fps <= 0 || elapsed <= 0) return 0;
    // 0.25 seconds at 10 fps gives picture 2.
    const auto n = static_cast<std::size_t>(std::floor(elapsed * fps));
    return loop ? n % frames.size() : std::min(n, frames.size() - 1);
}

void SpriteFlipbook::Show(std::size_t frame) {
    if (frame >= frames.size()) return;
    auto* renderer = GetComponent<SpriteRenderer>();
    // Touches the renderer only when the picture changes.
    if (renderer && renderer->sprite() != frames[frame]) renderer->SetSprite(frames[frame]);
}

}  // namespace engine
