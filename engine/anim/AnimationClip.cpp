/*
 * Turns a time into a pose: Sample clamps the time, finds the target of each track and curve by
 * its path from the root, and writes the value its keys give for that time to the object. Sampling
 * changes nothing in the clip, so one clip can pose several objects. Keys are found by binary
 * search and must be sorted by time.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"

namespace engine {
namespace {
// Active is keyed as a number: 0.5 and above switches the object on, anything less off.
constexpr float kActiveThreshold = 0.5f;

// An empty path means the root itself; on null, Sample skips that track or curve.
GameObject* Resolve(GameObject& root, const std::string& path) {
    if (path.empty()) return &root;
    Transform* child = root.transform().Find(path);
    return child ? &child->gameObject() : nullptr;
}

// For position, scale and rotation the other axes are read back and kept, so curves for X and Y
// can run side by side. Their setters are skipped when the value is unchanged.
void Apply(GameObject& target, AnimatedProperty property, float value) {
    Transform& t = target.transform();
    switch (property) {
        case AnimatedProperty::LocalPositionX: {
            Vector3 p = t.localPosition();
            if (p.x != value) t.SetLocalPosition({value, p.y, p.z});
            return;
        }
        case AnimatedProperty::LocalPositionY: {
            Vector3 p = t.localPosition();
            if (p.y != value) t.SetLocalPosition({p.x, value, p.z});
            return;
        }
        case AnimatedProperty::LocalScaleX: {
            Vector3 s = t.localScale();
            if (s.x != value) t.SetLocalScale({value, s.y, s.z});
            return;
        }
        case AnimatedProperty::LocalScaleY: {
            Vector3 s = t.localScale();
            if (s.y != value) t.SetLocalScale({s.x, value, s.z});
            return;
        }
        case AnimatedProperty::EulerZ: {
            Vector3 e = t.localEulerAngles();
            if (e.z != value) t.SetLocalEulerAngles({e.x, e.y, value});
            return;
        }
        // Only the first of the three that is present gets the alpha, so a CanvasGroup beside a
        // Graphic is left alone.
        case AnimatedProperty::ColorAlpha:
            if (auto* r = target.GetComponent<SpriteRenderer>()) {
                r->color.a = value;
            } else if (auto* g = target.GetComponent<Graphic>()) {
                g->color.a = value;
            } else if (auto* group = target.GetComponent<CanvasGroup>()) {
                group->alpha = value;
            }
            return;
        case AnimatedProperty::Active: {
            bool active = value >= kActiveThreshold;
            if (target.activeSelf() != active) target.SetActive(active);
            return;
        }
    }
}
}  // namespace

float AnimationCurve::Evaluate(float time) const {
    if (keys.empty()) return 0;
    // Finds the first key later than `time`, so of several keys at the same time the last one
    // counts.
    auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                 [](float t, const Keyframe& k) { return t < k.time; });
    if (next == keys.begin()) return keys.front().value;
    if (next == keys.end()) return keys.back().value;
    const Keyframe& a = *(next - 1);
    const Keyframe& b = *next;
    if (interpolation == CurveInterpolation::Constant || b.time <= a.time) return a.value;
    // Keys of value 10 at time 0 and 20 at time 2 give 10 + 10 * 0.5 / 2 = 12.5 at time 0.5.
    return a.value + (b.value - a.value) * (time - a.time) / (b.time - a.time);
}

std::shared_ptr<const Sprite> SpriteTrack::At(float time) const {
    if (keys.empty()) return nullptr;
    auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                 [](float t, const SpriteKeyframe& k) { return t < k.time; });
    return next == keys.begin() ? keys.front().sprite : (next - 1)->sprite;
}

AnimationClip AnimationClip::FromFrames(std::string name, std::vector<std::shared_ptr<const Sprite>> frames,
                                        float framesPerSecond, bool loop, std::string path) {
    AnimationClip clip;
    clip.name = std::move(name);
    clip.loop = loop;
    // Four frames at 8 per second start at 0, 0.125, 0.25 and 0.375 with a length of 0.5, so the
    // last is held as long as the others. A rate of zero or less puts all keys at 0, and the last
    // frame shows.
    float frameSeconds = framesPerSecond > 0 ? 1.0f / framesPerSecond : 0.0f;
    SpriteTrack track{std::move(path), {}};
    for (std::size_t i = 0; i < frames.size(); ++i)
        track.keys.push_back({static_cast<float>(i) * frameSeconds, std::move(frames[i])});
    clip.length = static_cast<float>(track.keys.size()) * frameSeconds;
    clip.sprites.push_back(std::move(track));
    return clip;
}

void AnimationClip::Sample(GameObject& root, float time) const {
    // std::clamp needs a high bound no lower than its low one, hence the max for a negative
    // length.
    time = std::clamp(time, 0.0f, std::max(length, 0.0f));
    for (const auto& track : sprites) {
        GameObject* target = Resolve(root, track.path);
        if (!target) continue;
        auto sprite = track.At(time);
        if (auto* r = target->GetComponent<SpriteRenderer>()) {
            if (r->sprite() != sprite) r->SetSprite(sprite);
        } else if (auto* image = target->GetComponent<Image>()) {
            if (image->sprite() != sprite) image->SetSprite(sprite);
        }
    }
    // Curves run in list order, so the later of two on the same property wins.
    for (const auto& curve : curves)
        if (GameObject* target = Resolve(root, curve.path))
            Apply(*target, curve.property, curve.Evaluate(time));
}

}  // namespace engine
