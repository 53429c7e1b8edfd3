#pragma once
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/render/CameraView.h"
#include "engine/render/Renderer.h"

namespace engine {

class SpriteRenderer;
class Tilemap;
class TilemapRenderer;

// Where an object's local space lands in the world, read once per object and frame.
struct ObjectPlacement {
    Affine2D localToWorld;
    float rotationZ = 0;  // world degrees, counter-clockwise
    Vector2 scale{1, 1};  // world scale, signed: a negative axis mirrors the picture

    static ObjectPlacement Of(const Transform& transform);
};

// Draws src of the texture over `local` (a rectangle in the object's space, lower-left corner and size).
// Returns false when the rectangle is wholly off screen and nothing was drawn.
bool DrawLocalRect(Renderer& renderer, const CameraView& view, const ObjectPlacement& placement, Rect local,
                   const Texture& texture, RectInt src, bool flipX, bool flipY, Color tint);

// Each returns how many pictures it drew.
int DrawSprite(Renderer& renderer, const CameraView& view, const SpriteRenderer& sprite);
int DrawTilemap(Renderer& renderer, const CameraView& view, const TilemapRenderer& tilemapRenderer,
                const Tilemap& tilemap);

}  // namespace engine
