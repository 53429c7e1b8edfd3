/*
 * Each enabling starts one coroutine that grows the panel, waits, shrinks it and deactivates its
 * object, so enabling it again replays the message.
 */
#include "game/tutorial/ConveyMessageAnimation.h"

#include "engine/anim/Tweens.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace vexmoor {

void ConveyMessageAnimation::OnEnable() { StartCoroutine(Convey()); }

engine::Routine ConveyMessageAnimation::Convey() {
    engine::tween::ScaleTo(transform(), 1, kGrowSeconds);
    co_await engine::WaitForSecondsRealtime{kHoldSeconds};
    // The shrink's callback may run after the object is gone, so it holds a checked reference
    // instead of capturing this.
    engine::Ref<engine::GameObject> self(&gameObject());
    engine::tween::ScaleTo(transform(), 0, kShrinkSeconds).OnComplete([self] {
        if (engine::GameObject* o = self.get()) o->SetActive(false);
    });
    co_await engine::NextFrame{};
    // A stopped clock would hold the shrink forever.
    if (engine::Time::timeScale == 0) gameObject().SetActive(false);
}

}  // namespace vexmoor
