#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationEvent.h"
#include "engine/render/Sprite.h"

namespace engine {

class GameObject;

// The properties a clip can drive, on the animated object or on a child named by a path.
enum class AnimatedProperty {
    LocalPositionX,
    LocalPositionY,
    LocalScaleX,
    LocalScaleY,
    EulerZ,      // local rotation, degrees
    ColorAlpha,  // of the SpriteRenderer, else the UI Graphic, else the CanvasGroup
    Active,      // the object is active while the value is 0.5 or more
};

enum class CurveInterpolation {
    Linear,    // straight between keys
    Constant,  // holds each key's value until the next key
};

struct Keyframe {
    float time = 0;  // seconds from the clip's start
    float value = 0;
};

// One property over time. Keys are in time order; before the first and after the last the value holds.
struct AnimationCurve {
    std::string path;  // "" for the animated object, else a child path such as "Body/Turret"
    AnimatedProperty property = AnimatedProperty::LocalPositionX;
    CurveInterpolation interpolation = CurveInterpolation::Linear;
    std::vector<Keyframe> keys;

    float Evaluate(float time) const;
};

struct SpriteKeyframe {
    float time = 0;
    std::shared_ptr<const Sprite> sprite;
};

// Sprite frames shown on a SpriteRenderer or, failing that, an Image. Each key shows until the next.
struct SpriteTrack {
    std::string path;
    std::vector<SpriteKeyframe> keys;

    std::shared_ptr<const Sprite> At(float time) const;
};

// A named piece of animation: sprite frames, property curves and events over `length` seconds.
// Clips are shared assets: build one, then hand it to animators as a shared_ptr<const AnimationClip>.
struct AnimationClip {
    std::string name;
    float length = 1;  // seconds
    bool loop = false;
    std::vector<SpriteTrack> sprites;
    std::vector<AnimationCurve> curves;
    std::vector<AnimationEvent> events;  // in any order; they fire in time order

    // Frames shown one after another at `framesPerSecond`; the clip is as long as all of them.
    static AnimationClip FromFrames(std::string name, std::vector<std::shared_ptr<const Sprite>> frames,
                                    float framesPerSecond, bool loop, std::string path = "");

    // Sets every driven property to its value at `time` (seconds into one pass, clamped to the length).
    void Sample(GameObject& root, float time) const;
};

}  // namespace engine
