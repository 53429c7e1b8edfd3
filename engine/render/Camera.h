#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/CameraView.h"

namespace engine {

class Scene;

// An orthographic 2D camera at its object's position (its rotation is not applied). It shows
// orthographicSize world units above and below its centre; the width follows the screen's aspect.
class Camera : public Component {
public:
    static constexpr const char* kMainCameraTag = "MainCamera";

    float orthographicSize = 5.0f;  // half the view height, world units
    Color backgroundColor = Color::black();

    CameraView View(Vector2Int screen) const;

    // Screen points are pixels from the top-left corner of the given output (the running engine's renderer
    // by default); z is the distance in front of the camera.
    Vector3 WorldToScreenPoint(Vector3 world, Vector2Int screen) const;
    Vector3 ScreenToWorldPoint(Vector3 pixel, Vector2Int screen) const;
    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ScreenToWorldPoint(Vector3 pixel) const;

    // The first enabled camera tagged "MainCamera" in the loaded scenes, else the first enabled camera;
    // null when there is none.
    static Camera* main();
    static Camera* FindMain(const std::vector<Scene*>& scenes);
};

}  // namespace engine
