#pragma once
#include <limits>
#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/RaycastHit2D.h"

namespace engine {

class Collider2D;

// Scene-wide physics settings and queries of the running engine. Queries see the colliders as they are
// now, tile edits and script moves included, without waiting for the next physics step.
class Physics2D {
public:
    static constexpr int AllLayers = ~0;
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    // Whether queries report trigger colliders; each new engine starts with true.
    static inline bool queriesHitTriggers = true;

    static Vector2 gravity();  // world units per second squared; (0, -9.81) unless changed
    static void SetGravity(Vector2 gravity);

    // The layer collision matrix: ignored pairs never touch, so they get no callbacks and no response.
    // It belongs to the running engine and starts with every pair colliding.
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);

    // The nearest hit along the ray, or none. A ray that starts inside a collider does not report it.
    static std::optional<RaycastHit2D> Raycast(Vector2 origin, Vector2 direction, float distance = kInfinity,
                                               int layerMask = AllLayers);
    // Every collider the ray crosses, nearest first; one hit per collider.
    static std::vector<RaycastHit2D> RaycastAll(Vector2 origin, Vector2 direction, float distance = kInfinity,
                                                int layerMask = AllLayers);

    // Overlap tests. The single-result forms return the matching collider created first, or null.
    static Collider2D* OverlapPoint(Vector2 point, int layerMask = AllLayers);
    static Collider2D* OverlapBox(Vector2 center, Vector2 size, float angleDegrees,
                                  int layerMask = AllLayers);
    static std::vector<Collider2D*> OverlapBoxAll(Vector2 center, Vector2 size, float angleDegrees,
                                                  int layerMask = AllLayers);
    static Collider2D* OverlapCircle(Vector2 center, float radius, int layerMask = AllLayers);
    static std::vector<Collider2D*> OverlapCircleAll(Vector2 center, float radius, int layerMask = AllLayers);
};

}  // namespace engine
