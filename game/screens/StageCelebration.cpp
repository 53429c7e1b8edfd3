/*
 * Pops up a banner with a line of text, plays the stage-clear sound and hides the banner after
 * kShowSeconds.
 */
#include "game/screens/StageCelebration.h"

#include "engine/anim/Tweens.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"
#include "game/screens/SoundManager.h"

namespace vexmoor {

void StageCelebration::Celebrate(const std::string& line) {
    engine::GameObject* banner = Banner.get();
    if (!banner) return;
    if (BannerText) BannerText->text = line;
    // An earlier pop still running would keep changing the scale that is reset next.
    engine::tween::KillTweens(*banner);
    banner->transform().SetLocalScale({kPopFrom, kPopFrom, 1});
    banner->SetActive(true);
    engine::tween::ScaleTo(banner->transform(), 1.0f, kPopSeconds)
        .SetEase(engine::Ease::OutBack)
        .SetUpdate(true);
    engine::tween::KillTweens(*this);  // a celebration still showing starts over
    engine::Ref<StageCelebration> self(this);
    // This tween changes nothing and serves as a timer. Its target is this component, so the
    // KillTweens call above can cancel it, and the callback checks that the component still
    // exists.
    engine::tween::To([] { return 0.0f; }, [](float) {}, 1.0f, kShowSeconds)
        .SetUpdate(true)
        .SetTarget(*this)
        .OnComplete([self] {
            if (StageCelebration* c = self.get()) c->Hide();
        });
    SoundManager::Cue(&SoundManager::StageClearSound);
}

bool StageCelebration::showing() const { return Banner && Banner->activeInHierarchy(); }

void StageCelebration::Hide() {
    if (engine::GameObject* banner = Banner.get()) banner->SetActive(false);
}

}  // namespace vexmoor
