/*
 * Builds tweens for transforms, graphics, text and plain getter/setter pairs. Each function wraps
 * a read and a write of one property in closures and passes them to BlendTween or a local helper,
 * which registers the tween with the current engine's manager. The read runs once, when any delay
 * is over, and the write on each update after that. The closures hold references to the component;
 * the anchor set by NewTween is what stops them being called after it is destroyed.
 */
#include "engine/anim/Tweens.h"

#include <cmath>

#include "engine/anim/TweenBuild.h"
#include "engine/anim/TweenManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextRenderer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace detail {

// Without a target the anchor stays null, so the tween counts as alive until it completes or is
// killed.
std::shared_ptr<TweenState> NewTween(const Component* target, float duration) {
    auto tween = std::make_shared<TweenState>();
    if (target) {
        tween->anchor = target->anchor();
        tween->target = target;
        tween->owner = &target->gameObject();
    }
    // A negative duration becomes 0, which completes on the tween's first step.
    tween->duration = std::max(duration, 0.0f);
    return tween;
}

// Needs a current engine. The value does not change here: the tween first acts in a later manager
// pass, so the caller can still chain setters on the handle.
Tween StartTween(std::shared_ptr<TweenState> tween) {
    return Engine::current().tweens().Add(std::move(tween));
}

}  // namespace detail

namespace tween {
namespace {
constexpr float kHalfTurn = 180.0f;
constexpr float kFullTurn = 360.0f;

// The same angle as `to`, moved by whole turns to lie within half a turn of `from`.
float NearestEquivalent(float from, float to) {
    // fmod leaves a delta between -360 and 360, so one correction is enough. From 350 to 10 the
    // delta is -340, which becomes 20, and the tween runs to 370 instead of turning back.
    float delta = std::fmod(to - from, kFullTurn);
    if (delta > kHalfTurn) delta -= kFullTurn;
    if (delta < -kHalfTurn) delta += kFullTurn;
    return from + delta;
}

// Without shortestWay the end angle is taken as given, so 0 to 720 makes two full turns.
template <typename Get, typename Set>
Tween Rotate(Transform& t, float end, float duration, bool shortestWay, Get get, Set set) {
    auto tween = detail::NewTween(&t, duration);
    auto range = std::make_shared<Vector2>();  // start and end angle, fixed when the tween begins
    tween->capture = [range, get, end, shortestWay] {
        // The nearest equivalent depends on the start angle, so it can't be worked out before the
        // tween begins.
        float from = get();
        *range = {from, shortestWay ? NearestEquivalent(from, end) : end};
    };
    tween->apply = [range, set](float p) { set(detail::Blend(range->x, range->y, p)); };
    return detail::StartTween(std::move(tween));
}
}  // namespace

// Writes a world position on each update, so a parent that moves meanwhile does not carry the
// object along.
Tween MoveTo(Transform& t, Vector3 worldEnd, float duration) {
    return detail::BlendTween(
        t, duration, worldEnd, [&t] { return t.position(); }, [&t](Vector3 p) { t.SetPosition(p); });
}

// Runs in the parent's space, so the object still follows a moving parent.
Tween MoveLocalTo(Transform& t, Vector3 localEnd, float duration) {
    return detail::BlendTween(
        t, duration, localEnd, [&t] { return t.localPosition(); },
        [&t](Vector3 p) { t.SetLocalPosition(p); });
}

namespace {
// Single-axis moves leave the other axes to whatever else moves the object meanwhile.
Tween AxisMove(Transform& t, float end, float duration, float Vector3::*axis, bool world) {
    // Chooses the space for both the start value and the later updates; the two must agree, or the
    // object would jump at the start.
    auto read = [&t, world] { return world ? t.position() : t.localPosition(); };
    return detail::BlendTween(
        t, duration, end, [read, axis] { return read().*axis; },
        [&t, read, axis, world](float value) {
            // Reads the position afresh on each update and replaces one axis. That lets an x tween
            // and a y tween run on the same object together.
            Vector3 p = read();
            p.*axis = value;
            if (world)
                t.SetPosition(p);
            else
                t.SetLocalPosition(p);
        });
}

}  // namespace

// World space: x is held against movement of the parent, as in MoveTo.
Tween MoveXTo(Transform& t, float worldX, float duration) {
    return AxisMove(t, worldX, duration, &Vector3::x, true);
}
Tween MoveYTo(Transform& t, float worldY, float duration) {
    return AxisMove(t, worldY, duration, &Vector3::y, true);
}
// Local space: x is relative to the parent.
Tween MoveLocalXTo(Transform& t, float localX, float duration) {
    return AxisMove(t, localX, duration, &Vector3::x, false);
}
Tween MoveLocalYTo(Transform& t, float localY, float duration) {
    return AxisMove(t, localY, duration, &Vector3::y, false);
}

// The value written may lie outside one turn, such as 370, because the end is placed relative to
// the start.
Tween RotateTo(Transform& t, float worldDegrees, float duration, bool shortestWay) {
    return Rotate(
        t, worldDegrees, duration, shortestWay, [&t] { return t.rotationZ(); },
        [&t](float z) { t.SetRotationZ(z); });
}

Tween RotateLocalTo(Transform& t, float localDegrees, float duration, bool shortestWay) {
    return Rotate(
        t, localDegrees, duration, shortestWay, [&t] { return t.localEulerAngles().z; },
        [&t](float z) {
            // Rereads the angles so that x and y keep what other code has set meanwhile.
            Vector3 e = t.localEulerAngles();
            e.z = z;
            t.SetLocalEulerAngles(e);
        });
}

// Scales z as well, to the same value.
Tween ScaleTo(Transform& t, float uniformEnd, float duration) {
    return ScaleTo(t, Vector3{uniformEnd, uniformEnd, uniformEnd}, duration);
}

Tween ScaleTo(Transform& t, Vector3 end, float duration) {
    return detail::BlendTween(
        t, duration, end, [&t] { return t.localScale(); }, [&t](Vector3 s) { t.SetLocalScale(s); });
}

// Writes only the alpha, so a colour change made by other code during the fade is kept.
Tween FadeTo(Graphic& g, float alpha, float duration) {
    return detail::BlendTween(
        g, duration, alpha, [&g] { return g.color.a; }, [&g](float a) { g.color.a = a; });
}

Tween FadeTo(SpriteRenderer& r, float alpha, float duration) {
    return detail::BlendTween(
        r, duration, alpha, [&r] { return r.color.a; }, [&r](float a) { r.color.a = a; });
}

Tween FadeTo(CanvasGroup& g, float alpha, float duration) {
    return detail::BlendTween(
        g, duration, alpha, [&g] { return g.alpha; }, [&g](float a) { g.alpha = a; });
}

Tween FadeTo(TextRenderer& t, float alpha, float duration) {
    return detail::BlendTween(
        t, duration, alpha, [&t] { return t.color.a; }, [&t](float a) { t.color.a = a; });
}

// Blends all four channels, alpha included, so it competes with a FadeTo running on the same
// graphic: whichever updates later in the pass sets the alpha.
Tween ColorTo(Graphic& g, Color end, float duration) {
    return detail::BlendTween(
        g, duration, end, [&g] { return g.color; }, [&g](Color c) { g.color = c; });
}

Tween ColorTo(SpriteRenderer& r, Color end, float duration) {
    return detail::BlendTween(
        r, duration, end, [&r] { return r.color; }, [&r](Color c) { r.color = c; });
}

// The end value is not clamped here.
Tween FillTo(Image& image, float fillAmount, float duration) {
    return detail::BlendTween(
        image, duration, fillAmount, [&image] { return image.fillAmount; },
        [&image](float f) { image.fillAmount = f; });
}

// Writes both axes on each update, so two of these on one object overwrite each other.
Tween AnchoredPositionTo(RectTransform& t, Vector2 end, float duration) {
    return detail::BlendTween(
        t, duration, end, [&t] { return t.anchoredPosition; }, [&t](Vector2 p) { t.anchoredPosition = p; });
}

Tween SizeDeltaTo(RectTransform& t, Vector2 end, float duration) {
    return detail::BlendTween(
        t, duration, end, [&t] { return t.sizeDelta; }, [&t](Vector2 s) { t.sizeDelta = s; });
}

// There is no target, so nothing stops this tween when an object used by the getter or setter is
// destroyed. Call SetTarget on the handle to tie it to a component, or kill it before that object
// goes.
Tween To(std::function<float()> getter, std::function<void(float)> setter, float end, float duration) {
    auto tween = detail::NewTween(nullptr, duration);
    // On the heap because capture and apply are separate closures that must see the same start
    // value.
    auto from = std::make_shared<float>();
    tween->capture = [from, getter = std::move(getter)] { *from = getter(); };
    tween->apply = [from, end, setter = std::move(setter)](float p) { setter(detail::Blend(*from, end, p)); };
    return detail::StartTween(std::move(tween));
}

// Matches by owner, so it also ends tweens on every component of the object. Returns how many were
// active.
int KillTweens(const GameObject& target, bool complete) {
    return Engine::current().tweens().Kill(target, complete);
}

// Ends only the tweens that drive this one component; others on the same object run on.
int KillTweens(const Component& target, bool complete) {
    return Engine::current().tweens().Kill(target, complete);
}

}  // namespace tween
}  // namespace engine
