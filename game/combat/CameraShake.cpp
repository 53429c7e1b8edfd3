/*
 * Jitters the camera around a remembered rest position while a duration is left and a match is on.
 * Other code reaches it through the shared instance and sets the duration; Update counts that down
 * and then puts the camera back.
 */
#include "game/combat/CameraShake.h"

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/match/GameManager.h"

namespace vexmoor {

void CameraShake::Awake() {
    instance = this;
    if (!camTransform) camTransform = &transform();
}

void CameraShake::OnDestroy() {
    // Another shake may hold the slot by now and must keep it.
    if (instance == this) instance = nullptr;
}

void CameraShake::OnEnable() {
    // Offsets are added to this rest position, not to the last jittered one, so the camera cannot
    // drift.
    if (camTransform) originalPos_ = camTransform->localPosition();
}

void CameraShake::Update() {
    engine::Transform* t = camTransform.get();
    if (!t) return;
    const bool on = GameManager::instance && GameManager::instance->isGameOn;
    if (shakeDuration > 0 && on) {
        // A random point inside the unit sphere, scaled.
        engine::Vector3 r;
        // Points of the cube outside the sphere are drawn again: (0.9, 0.9, 0) gives 1.62 and is
        // rejected.
        do {
            r = {engine::Random::Range(-1.0f, 1.0f), engine::Random::Range(-1.0f, 1.0f),
                 engine::Random::Range(-1.0f, 1.0f)};
        } while (r.x * r.x + r.y * r.y + r.z * r.z > 1);
        t->SetLocalPosition({originalPos_.x + r.x * shakeAmount, originalPos_.y + r.y * shakeAmount,
                             originalPos_.z + r.z * shakeAmount});
        // With the default factor of 0.5, a duration of 0.2 lasts about 0.4 seconds.
        shakeDuration -= engine::Time::deltaTime() * decreaseFactor;
    } else {
        // Without a running match a pending shake is dropped, not postponed.
        shakeDuration = 0;
        t->SetLocalPosition(originalPos_);
    }
}

}  // namespace vexmoor
