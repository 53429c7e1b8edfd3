// Shakes and punches: tweens that wander around their start value along a path fixed when they are
// created, and end on the start value exactly.
#include <cmath>
#include <memory>
#include <vector>

#include "engine/anim/TweenBuild.h"
#include "engine/anim/Tweens.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"

namespace engine::tween {
namespace {

constexpr int kMinSwings = 2;  // even a very short shake goes out and comes back
constexpr float kFullTurn = 360.0f;
constexpr float kHalfTurn = 180.0f;

// Offsets from the start value, visited at equal intervals; the first and the last are zero.
struct OffsetPath {
    std::vector<Vector3> points;

    // Maps progress to a segment and a place inside it. With 5 segments, progress 0.5 gives pos
    // 2.5, half way from points[2] to points[3]. Needs at least two points, which both path
    // builders guarantee.
    Vector3 At(float progress) const {
        auto segments = static_cast<int>(points.size()) - 1;
        float pos = Mathf::Clamp01(progress) * static_cast<float>(segments);
        // At progress 1 pos equals the segment count; the cap keeps points[i + 1] in range and
        // makes the blend factor exactly 1, so the last point is returned without rounding.
        int i = std::min(static_cast<int>(pos), segments - 1);
        return detail::Blend(points[i], points[i + 1], pos - static_cast<float>(i));
    }
};

// Number of path segments: vibrato is swings per second, so 10 over 0.5 seconds gives 5.
int SwingCount(float duration, int vibrato) {
    return std::max(kMinSwings, static_cast<int>(std::lround(static_cast<float>(vibrato) * duration)));
}

// Builds swings + 1 points: zero, swings - 1 random ones in the xy plane, and zero again. The
// random draws happen here, at creation, so a looping shake repeats the same path in every cycle.
OffsetPath ShakePath(float duration, float strength, int vibrato, float randomness, bool fadeOut) {
    int swings = SwingCount(duration, vibrato);
    // At 0 the points lie on one line through the start; at 180 each new direction is
    // unrestricted.
    randomness = Mathf::Clamp(randomness, 0.0f, kHalfTurn);
    OffsetPath path;
    path.points.push_back(Vector3::zero());
    float angle = Random::Range(0.0f, kFullTurn);
    for (int i = 0; i < swings - 1; ++i) {
        // With 5 swings and fadeOut the reaches are 1, 0.8, 0.6 and 0.4 times strength, and the
        // closing zero point follows.
        float reach =
            fadeOut ? strength * static_cast<float>(swings - i) / static_cast<float>(swings) : strength;
        if (i > 0) angle += kHalfTurn + Random::Range(-randomness, randomness);  // roughly back the other way
        float rad = angle * Mathf::Deg2Rad;
        path.points.push_back({std::cos(rad) * reach, std::sin(rad) * reach, 0});
    }
    path.points.push_back(Vector3::zero());
    return path;
}

// Swings along the punch vector only, without random draws. Even points go out along the punch and
// odd ones go back past the start, scaled by elasticity. With 5 swings and elasticity 0.5 the
// factors are 1, -0.4, 0.6 and -0.2. Elasticity 0 returns to the start instead of passing it.
OffsetPath PunchPath(Vector3 punch, float duration, int vibrato, float elasticity) {
    int swings = SwingCount(duration, vibrato);
    elasticity = Mathf::Clamp01(elasticity);
    OffsetPath path;
    path.points.push_back(Vector3::zero());
    for (int i = 0; i < swings - 1; ++i) {
        float reach = static_cast<float>(swings - i) / static_cast<float>(swings);
        path.points.push_back(punch * (i % 2 == 0 ? reach : -reach * elasticity));
    }
    path.points.push_back(Vector3::zero());
    return path;
}

// Adds the path's offset to the value read at the start. `Set` gets (start, offset).
template <typename Get, typename Set>
Tween AlongPath(Transform& t, float duration, OffsetPath path, Get get, Set set) {
    auto tween = detail::NewTween(&t, duration);
    // The path already holds the fading and timing, so this replaces the OutQuad default that
    // would bunch the swings at the front. A caller's SetEase still overrides it.
    tween->ease = Ease::Linear;
    // Shared by both closures: capture fills it when the delay is over and apply reads it on every
    // update.
    auto start = std::make_shared<Vector3>();
    auto shared = std::make_shared<const OffsetPath>(std::move(path));
    tween->capture = [start, get] { *start = get(); };
    tween->apply = [start, shared, set](float p) { set(*start, shared->At(p)); };
    return detail::StartTween(std::move(tween));
}

auto LocalPositionOf(Transform& t) {
    return [&t] { return t.localPosition(); };
}
auto LocalScaleOf(Transform& t) {
    return [&t] { return t.localScale(); };
}

}  // namespace

// Each update writes start plus offset on all three axes, so a move made by other code during the
// shake is overwritten.
Tween ShakePosition(Transform& t, float duration, float strength, int vibrato, float randomness,
                    bool fadeOut) {
    return AlongPath(t, duration, ShakePath(duration, strength, vibrato, randomness, fadeOut),
                     LocalPositionOf(t),
                     [&t](Vector3 start, Vector3 offset) { t.SetLocalPosition(start + offset); });
}

Tween ShakeRotation(Transform& t, float duration, float strength, int vibrato, float randomness,
                    bool fadeOut) {
    // A 2D object turns only about z: one component of the path's offsets drives it.
    return AlongPath(
        t, duration, ShakePath(duration, strength, vibrato, randomness, fadeOut),
        [&t] { return t.localEulerAngles(); },
        [&t](Vector3 start, Vector3 offset) {
            // Only the x offset counts, so a point 10 away at an angle of 60 degrees turns the
            // object by 5 degrees.
            t.SetLocalEulerAngles({start.x, start.y, start.z + offset.x});
        });
}

Tween ShakeScale(Transform& t, float duration, float strength, int vibrato, float randomness, bool fadeOut) {
    return AlongPath(t, duration, ShakePath(duration, strength, vibrato, randomness, fadeOut),
                     LocalScaleOf(t),
                     [&t](Vector3 start, Vector3 offset) { t.SetLocalScale(start + offset); });
}

// The offset is added to the scale, not multiplied: a punch of 0.2 takes a scale of 1 to 1.2 at
// the first point.
Tween PunchScale(Transform& t, Vector3 punch, float duration, int vibrato, float elasticity) {
    return AlongPath(t, duration, PunchPath(punch, duration, vibrato, elasticity), LocalScaleOf(t),
                     [&t](Vector3 start, Vector3 offset) { t.SetLocalScale(start + offset); });
}

Tween PunchPosition(Transform& t, Vector3 punch, float duration, int vibrato, float elasticity) {
    return AlongPath(t, duration, PunchPath(punch, duration, vibrato, elasticity), LocalPositionOf(t),
                     [&t](Vector3 start, Vector3 offset) { t.SetLocalPosition(start + offset); });
}

}  // namespace engine::tween
