#include "engine/render/WorldDrawing.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Tilemap.h"
#include "engine/render/TilemapRenderer.h"

namespace engine {
namespace {

// Rotations this close to a whole turn draw unrotated, which is exact and much cheaper in software.
constexpr float kAngleEpsilon = 1e-3f;
constexpr float kFullTurn = 360.0f;

// World degrees counter-clockwise (y up) to screen degrees clockwise (y down): the same turn on screen.
float ScreenAngle(float worldDegrees) {
    float a = std::fmod(-worldDegrees, kFullTurn);
    if (a < 0) a += kFullTurn;
    if (a < kAngleEpsilon || kFullTurn - a < kAngleEpsilon) return 0.0f;
    return a;
}

int FloorToIntClamped(float v) {
    if (!(v > static_cast<float>(INT_MIN))) return INT_MIN;  // also catches NaN
    if (v >= static_cast<float>(INT_MAX)) return INT_MAX;
    return static_cast<int>(std::floor(v));
}

}  // namespace

ObjectPlacement ObjectPlacement::Of(const Transform& transform) {
    Vector3 scale = transform.lossyScale();
    return {transform.localToWorld(), transform.rotationZ(), {scale.x, scale.y}};
}

bool DrawLocalRect(Renderer& renderer, const CameraView& view, const ObjectPlacement& placement, Rect local,
                   const Texture& texture, RectInt src, bool flipX, bool flipY, Color tint) {
    Vector2 center =
        placement.localToWorld.Apply({local.x + local.width * 0.5f, local.y + local.height * 0.5f});
    Vector2 pixel = view.WorldToScreen(center);
    float w = std::fabs(placement.scale.x) * local.width * view.pixelsPerUnit;
    float h = std::fabs(placement.scale.y) * local.height * view.pixelsPerUnit;
    float angle = ScreenAngle(placement.rotationZ);
    // Turned pictures may reach as far as their half-diagonal from the centre.
    float reachX = angle == 0.0f ? w * 0.5f : std::hypot(w, h) * 0.5f;
    float reachY = angle == 0.0f ? h * 0.5f : reachX;
    if (pixel.x + reachX < 0 || pixel.x - reachX > view.screen.x || pixel.y + reachY < 0 ||
        pixel.y - reachY > view.screen.y)
        return false;
    renderer.DrawTexture(texture, src, {pixel.x - w * 0.5f, pixel.y - h * 0.5f, w, h}, angle,
                         {w * 0.5f, h * 0.5f}, flipX != (placement.scale.x < 0),
                         flipY != (placement.scale.y < 0), tint);
    return true;
}

int DrawSprite(Renderer& renderer, const CameraView& view, const SpriteRenderer& spriteRenderer) {
    const auto& sprite = spriteRenderer.sprite();
    if (!sprite || !sprite->texture || sprite->pixelsPerUnit <= 0 || spriteRenderer.color.a <= 0) return 0;
    Vector2 size = sprite->worldSize();
    Rect local{-sprite->pivot.x * size.x, -sprite->pivot.y * size.y, size.x, size.y};
    // A flip mirrors the picture about the object's origin, as a negative scale would.
    if (spriteRenderer.flipX) local.x = -(local.x + local.width);
    if (spriteRenderer.flipY) local.y = -(local.y + local.height);
    ObjectPlacement placement = ObjectPlacement::Of(spriteRenderer.transform());
    return DrawLocalRect(renderer, view, placement, local, *sprite->texture, sprite->rect,
                         spriteRenderer.flipX, spriteRenderer.flipY, spriteRenderer.color)
               ? 1
               : 0;
}

int DrawTilemap(Renderer& renderer, const CameraView& view, const TilemapRenderer& tilemapRenderer,
                const Tilemap& tilemap) {
    const auto& cells = tilemap.cells();
    Vector2 cell = tilemap.cellSize;
    if (cells.empty() || cell.x <= 0 || cell.y <= 0 || tilemapRenderer.color.a <= 0) return 0;
    ObjectPlacement placement = ObjectPlacement::Of(tilemap.transform());

    // The cells under the screen: the view's corners in the map's own space, boxed.
    Affine2D toLocal = placement.localToWorld.Inverse();
    Rect world = view.worldRect();
    float minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    for (Vector2 corner : {Vector2{world.x, world.y}, Vector2{world.xMax(), world.y},
                           Vector2{world.x, world.yMax()}, Vector2{world.xMax(), world.yMax()}}) {
        Vector2 p = toLocal.Apply(corner);
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    int firstColumn = FloorToIntClamped(minX / cell.x), lastColumn = FloorToIntClamped(maxX / cell.x);
    int firstRow = FloorToIntClamped(minY / cell.y), lastRow = FloorToIntClamped(maxY / cell.y);

    // Cells are kept ordered by column, then row: jump from one column's visible run to the next.
    const double now = Time::time();
    int drawn = 0;
    auto it = cells.lower_bound({firstColumn, firstRow});
    while (it != cells.end() && it->first.x <= lastColumn) {
        auto [x, y] = it->first;
        if (y < firstRow) {
            it = cells.lower_bound({x, firstRow});
            continue;
        }
        if (y > lastRow) {
            if (x == INT_MAX) break;
            it = cells.lower_bound({x + 1, firstRow});
            continue;
        }
        const Tile* tile = it->second.get();
        ++it;
        const Sprite* sprite = tile ? tile->SpriteAt(now) : nullptr;
        if (!sprite || !sprite->texture) continue;  // invisible cells still collide
        Rect local{x * cell.x, y * cell.y, cell.x, cell.y};
        if (DrawLocalRect(renderer, view, placement, local, *sprite->texture, sprite->rect, false, false,
                          tile->color * tilemapRenderer.color))
            ++drawn;
    }
    return drawn;
}

}  // namespace engine
