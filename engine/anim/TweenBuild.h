#pragma once
#include <memory>

#include "engine/anim/Tween.h"
#include "engine/anim/TweenState.h"
#include "engine/core/Math.h"

namespace engine {

class Component;

// Pieces shared by the tween constructors.
namespace detail {

std::shared_ptr<TweenState> NewTween(const Component* target, float duration);
Tween StartTween(std::shared_ptr<TweenState> tween);

// Interpolation that lands exactly on `b` at t = 1, so a finished tween leaves no rounding behind.
inline float Blend(float a, float b, float t) { return t == 1.0f ? b : a + (b - a) * t; }
inline Vector2 Blend(Vector2 a, Vector2 b, float t) { return {Blend(a.x, b.x, t), Blend(a.y, b.y, t)}; }
inline Vector3 Blend(Vector3 a, Vector3 b, float t) {
    return {Blend(a.x, b.x, t), Blend(a.y, b.y, t), Blend(a.z, b.z, t)};
}
inline Color Blend(Color a, Color b, float t) {
    return {Blend(a.r, b.r, t), Blend(a.g, b.g, t), Blend(a.b, b.b, t), Blend(a.a, b.a, t)};
}

// A tween from the value `get` reads at its start to `end`, written by `set`.
template <typename V, typename Get, typename Set>
Tween BlendTween(const Component& target, float duration, V end, Get get, Set set) {
    auto tween = NewTween(&target, duration);
    auto from = std::make_shared<V>();
    tween->capture = [from, get] { *from = get(); };
    tween->apply = [from, end, set](float t) { set(Blend(*from, end, t)); };
    return StartTween(std::move(tween));
}

}  // namespace detail
}  // namespace engine
