/*
 * Watches the animator's flag and acts only when it changes, running the flipbook on opening and
 * restoring its first picture on closing.
 */
#include "game/screens/GateLook.h"

#include "engine/anim/Animator.h"
#include "engine/anim/SpriteFlipbook.h"
#include "engine/render/SpriteRenderer.h"

namespace vexmoor {

void GateLook::Start() {
    // Matches open_ starting false: LateUpdate would see no change and leave the book running.
    if (auto* book = GetComponent<engine::SpriteFlipbook>()) book->SetEnabled(false);
}

void GateLook::LateUpdate() {
    const auto* animator = GetComponent<engine::Animator>();
    auto* book = GetComponent<engine::SpriteFlipbook>();
    if (!animator || !book) return;
    const bool open = animator->GetBool(kOpenFlag);
    if (open == open_) return;
    open_ = open;
    book->SetEnabled(open);  // enabling starts the run from its first picture
    auto* renderer = GetComponent<engine::SpriteRenderer>();
    if (!open && renderer && !book->frames.empty()) renderer->SetSprite(book->frames.front());
}

}  // namespace vexmoor
