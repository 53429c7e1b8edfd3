#pragma once
#include <functional>
#include <string>

#include "engine/anim/Tween.h"
#include "engine/core/Math.h"

namespace engine {

class CanvasGroup;
class Component;
class GameObject;
class Graphic;
class Image;
class RectTransform;
class SpriteRenderer;
class Text;
class TextRenderer;
class Transform;

// Tween constructors. Each starts at once on the running engine, reads its start value when its delay
// is over, and ends exactly at its end value. Durations are in seconds, angles in degrees. The default
// ease is OutQuad, except for shakes and punches, which are linear.
namespace tween {

Tween MoveTo(Transform& t, Vector3 worldEnd, float duration);
Tween MoveLocalTo(Transform& t, Vector3 localEnd, float duration);
Tween MoveXTo(Transform& t, float worldX, float duration);
Tween MoveYTo(Transform& t, float worldY, float duration);
Tween MoveLocalXTo(Transform& t, float localX, float duration);
Tween MoveLocalYTo(Transform& t, float localY, float duration);

// Turns about z to the given angle: the short way round, or by the whole difference (0 to 720 spins twice).
Tween RotateTo(Transform& t, float worldDegrees, float duration, bool shortestWay = true);
Tween RotateLocalTo(Transform& t, float localDegrees, float duration, bool shortestWay = true);

Tween ScaleTo(Transform& t, float uniformEnd, float duration);
Tween ScaleTo(Transform& t, Vector3 end, float duration);

// Shakes around the start value and comes back to it exactly. `vibrato` is shakes per second,
// `randomness` how far (degrees, 0..180) each shake's direction may turn from the opposite of the last;
// with fadeOut the shakes shrink to nothing. Random numbers come from the game's seeded generator.
Tween ShakePosition(Transform& t, float duration, float strength = 1, int vibrato = 10, float randomness = 90,
                    bool fadeOut = true);
Tween ShakeRotation(Transform& t, float duration, float strength = 90, int vibrato = 10,
                    float randomness = 90, bool fadeOut = true);
Tween ShakeScale(Transform& t, float duration, float strength = 1, int vibrato = 10, float randomness = 90,
                 bool fadeOut = true);

// Kicks the value by `punch` and springs back to the start: `vibrato` swings per second, `elasticity`
// (0..1) how far each swing goes past the start.
Tween PunchScale(Transform& t, Vector3 punch, float duration, int vibrato = 10, float elasticity = 1);
Tween PunchPosition(Transform& t, Vector3 punch, float duration, int vibrato = 10, float elasticity = 1);

Tween FadeTo(Graphic& g, float alpha, float duration);
Tween FadeTo(SpriteRenderer& r, float alpha, float duration);
Tween FadeTo(CanvasGroup& g, float alpha, float duration);
Tween FadeTo(TextRenderer& t, float alpha, float duration);
Tween ColorTo(Graphic& g, Color end, float duration);
Tween ColorTo(SpriteRenderer& r, Color end, float duration);
Tween FillTo(Image& image, float fillAmount, float duration);
Tween AnchoredPositionTo(RectTransform& t, Vector2 end, float duration);
Tween SizeDeltaTo(RectTransform& t, Vector2 end, float duration);

// Characters that a scrambling text tween shows in the part not yet revealed.
enum class ScrambleMode { None, All, Uppercase, Lowercase, Numerals };

// Writes `end` over the text from left to right. Without scrambling the rest of the old text shows
// behind the written part; with it, random characters do.
Tween TextTo(Text& text, std::string end, float duration, ScrambleMode scramble = ScrambleMode::None);

// Counts a number up (or down) from `from` to `to`: the text is always `prefix` and a whole number.
Tween CountTo(Text& text, long from, long to, float duration, std::string prefix = {});

// Any float through a getter and a setter. It has no target: use SetTarget to tie it to a component
// whose lifetime the functions depend on.
Tween To(std::function<float()> getter, std::function<void(float)> setter, float end, float duration);

// Stops every tween of the object and its components, or of one component (with complete, each first
// jumps to its end and calls back). Returns how many there were.
int KillTweens(const GameObject& target, bool complete = false);
int KillTweens(const Component& target, bool complete = false);

}  // namespace tween
}  // namespace engine
