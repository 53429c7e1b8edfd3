#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace vexmoor {

// Shakes the battle camera for a moment: callers set shakeDuration.
class CameraShake : public engine::Component {
public:
    static inline engine::Ref<CameraShake> instance;

    engine::Ref<engine::Transform> camTransform;
    float shakeDuration = 0;
    float shakeAmount = 0.1f;
    float decreaseFactor = 0.5f;

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;

private:
    engine::Vector3 originalPos_;
};

}  // namespace vexmoor
