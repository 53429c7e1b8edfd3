/*
 * Turns linear progress into eased progress with one closed formula per curve. Evaluate answers
 * both ends itself and only then picks a formula, so the formulas need to hold only strictly
 * between 0 and 1. No state is kept, so the same input gives the same result in whatever order
 * callers ask.
 */
#include "engine/anim/Ease.h"

#include <cmath>

#include "engine/core/Math.h"

namespace engine {
namespace {
constexpr float kBackOvershoot = 1.70158f;  // gives about 10 % overshoot
constexpr float kElasticPeriod = 0.3f;      // seconds of one wobble over a unit duration
constexpr float kBounceScale = 7.5625f;
constexpr float kBounceStep = 2.75f;

// Four parabolas that meet at height 1, with low points at 0, 0.75, 0.9375 and 0.984375. At t = 2
// / 2.75, for example, the second one gives 0.25 + 0.75 = 1.
float OutBounce(float t) {
    if (t < 1 / kBounceStep) return kBounceScale * t * t;
    if (t < 2 / kBounceStep) {
        t -= 1.5f / kBounceStep;
        return kBounceScale * t * t + 0.75f;
    }
    if (t < 2.5f / kBounceStep) {
        t -= 2.25f / kBounceStep;
        return kBounceScale * t * t + 0.9375f;
    }
    t -= 2.625f / kBounceStep;
    return kBounceScale * t * t + 0.984375f;
}
}  // namespace

float Evaluate(Ease ease, float t) {
    if (t <= 0) return 0;
    // OutElastic needs this guard: its formula gives about 1.0005 at t = 1.
    if (t >= 1) return 1;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return t * (2 - t);
        case Ease::InOutQuad:
            return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic: {
            float u = 1 - t;
            return 1 - u * u * u;
        }
        case Ease::InOutCubic: {
            if (t < 0.5f) return 4 * t * t * t;
            float u = 1 - t;
            return 1 - 4 * u * u * u;
        }
        case Ease::InBack:
            // Dips below 0 first: t = 0.5 gives about -0.088.
            return t * t * ((kBackOvershoot + 1) * t - kBackOvershoot);
        case Ease::OutBack: {
            float u = t - 1;
            return 1 + u * u * ((kBackOvershoot + 1) * u + kBackOvershoot);
        }
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutSine:
            return 0.5f * (1 - std::cos(Mathf::PI * t));
        case Ease::OutElastic:
            return std::pow(2.0f, -10 * t) *
                       std::sin((t - kElasticPeriod / 4) * (2 * Mathf::PI) / kElasticPeriod) +
                   1;
    }
    return t;
}

}  // namespace engine
