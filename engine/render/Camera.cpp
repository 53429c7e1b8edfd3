/*
 * Turns a camera's position and orthographicSize into a CameraView, and picks the camera a frame
 * is drawn through. Each point conversion builds its view anew, so it follows the camera's current
 * position and size. The overloads without a screen size need a running engine, since they ask its
 * renderer for one.
 */
#include "engine/render/Camera.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/platform/Platform.h"
#include "engine/render/Renderer.h"

namespace engine {
namespace {
// A zero or negative size would divide by zero; this is far smaller than any view a game uses.
constexpr float kMinOrthographicSize = 1e-4f;

Vector2Int CurrentScreen() { return Engine::current().platform().renderer().outputSize(); }
}  // namespace

CameraView Camera::View(Vector2Int screen) const {
    float halfHeight = std::max(orthographicSize, kMinOrthographicSize);
    // The view is 2 * halfHeight units high and fills screen.y: size 5 on a 1000 pixel high screen
    // gives 100 pixels per unit.
    return {transform().position(), screen.y / (2.0f * halfHeight), screen};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world, Vector2Int screen) const {
    Vector2 p = View(screen).WorldToScreen(world);
    // z is not scaled: it stays in world units, and ScreenToWorldPoint adds the camera's z back.
    return {p.x, p.y, world.z - transform().position().z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 pixel, Vector2Int screen) const {
    Vector2 p = View(screen).ScreenToWorld(pixel);
    return {p.x, p.y, pixel.z + transform().position().z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const { return WorldToScreenPoint(world, CurrentScreen()); }
Vector3 Camera::ScreenToWorldPoint(Vector3 pixel) const { return ScreenToWorldPoint(pixel, CurrentScreen()); }

Camera* Camera::main() {
    return Engine::hasCurrent() ? FindMain(Engine::current().scenes().loaded()) : nullptr;
}

Camera* Camera::FindMain(const std::vector<Scene*>& scenes) {
    Camera* first = nullptr;
    for (Scene* scene : scenes) {
        for (const auto& go : scene->objects()) {
            if (go->isDestroying() || !go->activeInHierarchy()) continue;
            auto* camera = go->GetComponent<Camera>();
            if (!camera || !camera->enabled()) continue;
            if (go->CompareTag(kMainCameraTag)) return camera;
            // Only remembered, since a tagged camera may still follow in a later object or scene.
            if (!first) first = camera;
        }
    }
    return first;
}

}  // namespace engine
