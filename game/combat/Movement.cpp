/*
 * Moves tanks between the vertices of the grid and tells which cells are open. A tank on a vertex
 * covers the four cells around it; IsNextPositionEmpty tests the two cells ahead, and Move then
 * glides there without testing again, so callers have to ask first. While a step runs, both its
 * ends are kept. If its routine is stopped halfway, FinishStep uses them to bring the tank to a
 * vertex, and Covers uses the landing end to keep that place reserved.
 */
#include "game/combat/Movement.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/battlefield/MapGenerator.h"
#include "game/match/GameManager.h"
#include "game/match/StateManager.h"
#include "game/progress/PlayerProfile.h"

namespace vexmoor {

using engine::Vector2Int;
using engine::Vector3;

namespace {

// Angles turn counterclockwise from facing up, which is why left is positive.
constexpr float kLeftDegrees = 90, kRightDegrees = -90, kUpDegrees = 0, kDownDegrees = 180;
constexpr int kTutorialWaitRow = -1;

// Half goes to the even neighbour, as the step's snaps want.
float Snap(float v) { return std::nearbyint(v); }

// A cell counts only when it holds this layer's own tile; a missing layer or tile counts as open.
bool Holds(const engine::Ref<engine::Tilemap>& layer, const std::shared_ptr<const engine::Tile>& own,
           Vector2Int cell) {
    return layer && own && layer->GetTile(cell) == own.get();
}

}  // namespace

// A tank at (3, 5) covers (3, 5), (2, 5), (2, 4) and (3, 4). Between vertices the fraction is cut
// off, so x = 3.6 still counts as 3.
std::array<Vector2Int, 4> Movement::Footprint(Vector3 position) {
    const int x = static_cast<int>(position.x), y = static_cast<int>(position.y);
    return {Vector2Int{x, y}, Vector2Int{x - 1, y}, Vector2Int{x - 1, y - 1}, Vector2Int{x, y - 1}};
}

Vector2Int Movement::StepOf(TargetDirection direction) {
    switch (direction) {
        case TargetDirection::Left:
            return {-1, 0};
        case TargetDirection::Right:
            return {1, 0};
        case TargetDirection::Up:
            return {0, 1};
        case TargetDirection::Down:
            return {0, -1};
        default:
            return {0, 0};
    }
}

// Rounded up: speed 5 with a factor of 0.5 gives 2.5 and so 3. A result of zero would keep Move's
// progress at zero and its loop would not end.
int Movement::StepSpeed() const {
    const float product = PlayerProfile::fSpeedFactor * static_cast<float>(speed);
    const int iSpeed = static_cast<int>(std::ceil(product));
    return iSpeed < 1 ? 1 : iSpeed;
}

void Movement::LookAtDirection(TargetDirection direction) {
    float degrees = 0;
    switch (direction) {
        case TargetDirection::Left:
            degrees = kLeftDegrees;
            break;
        case TargetDirection::Right:
            degrees = kRightDegrees;
            break;
        case TargetDirection::Up:
            degrees = kUpDegrees;
            break;
        case TargetDirection::Down:
            degrees = kDownDegrees;
            break;
        default:
            degrees = 0;
            break;
    }
    transform().SetRotationZ(degrees);
}

engine::Routine Movement::Move(float movementPos, TargetDirection direction) {
    // Snapping puts the tank on the nearest vertex, so the ends of an older, unfinished step no
    // longer apply.
    ForgetStep();
    isMoving = true;
    Vector3 p = transform().position();
    // Starting from whole coordinates keeps small errors from adding up over many steps.
    transform().SetPosition({Snap(p.x), Snap(p.y), 0});
    LookAtDirection(direction);
    float horizontal = 0, vertical = 0;
    if (direction == TargetDirection::Left || direction == TargetDirection::Right) horizontal = movementPos;
    if (direction == TargetDirection::Up || direction == TargetDirection::Down) vertical = movementPos;
    float progress = 0;
    const int iSpeed = StepSpeed();
    // A tank that may not move still turns and counts as moving for one physics step. No ends are
    // stored, so it does not look like a step cut short.
    if (!CanMove) {
        co_await engine::WaitForFixedUpdate{};
        isMoving = false;
        co_return;
    }
    const float sensitivity = static_cast<float>(MovementSensitivity);
    stepFrom_ = transform().position();
    stepTo_ = Vector3{stepFrom_->x + horizontal, stepFrom_->y + vertical, 0};
    // The length asked for may be at most MovementSensitivity, because progress is capped there
    // and could not reach a longer one. At speed 5, sensitivity 1 and 0.02 seconds per pass,
    // progress grows by 0.1, so one cell takes about ten passes.
    while (progress < std::abs(movementPos)) {
        const float dt = engine::Time::deltaTime();
        progress = std::clamp(progress + dt * static_cast<float>(iSpeed) * sensitivity, 0.0f, sensitivity);
        p = transform().position();
        Vector3 next{p.x + dt * static_cast<float>(iSpeed) * horizontal,
                     p.y + dt * static_cast<float>(iSpeed) * vertical, 0};
        // The exact comparison works because clamp returns the bound itself. The last pass may
        // overshoot a little, and snapping lands the tank on the vertex.
        if (progress == sensitivity) next = {Snap(next.x), Snap(next.y), 0};
        transform().SetPosition(next);
        co_await engine::WaitForFixedUpdate{};
    }
    ForgetStep();
    isMoving = false;
}

engine::Routine Movement::FinishStep() {
    if (!stepTo_) co_return;
    isMoving = true;
    // It moves in physics steps, as a step does, whatever called it.
    co_await engine::WaitForFixedUpdate{};
    // Looked at again because the step may have been forgotten during the wait, for instance when
    // the tank was put somewhere else.
    if (!stepTo_) co_return;
    const Vector3 ahead = *stepTo_;
    const Vector3 back = stepFrom_.value_or(ahead);
    // Ahead when it is free; else back where the tank stood; with tanks in both ways, whichever has no
    // wall (a tank beside another is better than a tank inside steel or off the field).
    Vector3 to = ahead;
    // Stopped at x = 3.4 on the way from 3 to 4, the tank goes on to 4. If another tank now stands
    // at 5 in the same row, it covers column 4, so this one returns to 3, provided 3 is free.
    if (!VertexIsClear(ahead, true) && (VertexIsClear(back, true) || !VertexIsClear(ahead, false))) to = back;
    // Cut short again on the way, the tank still heads here.
    stepFrom_ = to == ahead ? back : ahead;
    stepTo_ = to;
    // Cells per second, the same pace as in Move.
    const float speedNow = static_cast<float>(StepSpeed() * MovementSensitivity);
    for (;;) {
        const Vector3 p = transform().position();
        const float dx = to.x - p.x, dy = to.y - p.y;
        const float left = std::sqrt(dx * dx + dy * dy);
        const float advance = engine::Time::deltaTime() * speedNow;
        // The rest shorter than one advance is covered by the exact placement after the loop.
        // Leaving here also avoids dividing by zero when the tank already stands on its target.
        if (left <= advance) break;
        transform().SetPosition({p.x + dx / left * advance, p.y + dy / left * advance, 0});
        co_await engine::WaitForFixedUpdate{};
    }
    transform().SetPosition(to);
    co_await engine::WaitForFixedUpdate{};
    ForgetStep();
    isMoving = false;
}

bool Movement::VertexIsClear(Vector3 vertex, bool countTanks) const {
    const MapGenerator* map = MapGenerator::instance.get();
    const GameManager* match = GameManager::instance.get();
    for (Vector2Int cell : Footprint(vertex)) {
        // The border is checked even when there is no map; both limits belong to the field.
        if (cell.x < MapGenerator::kFieldMin || cell.x > MapGenerator::kFieldMax ||
            cell.y < MapGenerator::kFieldMin || cell.y > MapGenerator::kFieldMax)
            return false;
        if (map) {
            for (const auto& layer : {std::pair{&map->BrickTilemap, &map->BrickTile},
                                      std::pair{&map->SteelTilemap, &map->SteelTile},
                                      std::pair{&map->WaterTilemap, &map->WaterTile},
                                      std::pair{&map->BoundaryTilemap, &map->BoundaryTile}})
                if (Holds(*layer.first, *layer.second, cell)) return false;
            for (Vector2Int eagle : map->EaglePosition)
                if (eagle == cell) return false;
        }
        // Without tanks to count, or without a match to list them, only the terrain decides.
        if (!countTanks || !match) continue;
        for (const auto& tank : match->ActiveTanks) {
            const engine::GameObject* other = tank.get();
            // The tank itself and tanks about to be destroyed do not block.
            if (!other || other == &gameObject() || other->isDestroying()) continue;
            for (Vector2Int c : Footprint(other->transform().position()))
                if (c == cell) return false;
        }
    }
    return true;
}

bool Movement::Covers(Vector2Int cell) const {
    // The body is two cells square around its vertex; between vertices it spans three columns or rows.
    // One touching a cell's edge does not stand in it.
    constexpr float kEdge = 1e-3f;
    auto within = [cell](Vector3 p) {
        const float x = static_cast<float>(cell.x), y = static_cast<float>(cell.y);
        // At x = 5 the open range from 3 to 6 holds columns 4 and 5; at x = 5.5 it holds 4, 5 and
        // 6. Without the margin, a tank at 5.0001 would already claim column 6.
        return x > p.x - 2 + kEdge && x < p.x + 1 - kEdge && y > p.y - 2 + kEdge && y < p.y + 1 - kEdge;
    };
    // The landing vertex counts as well, so a wall cannot rise in front of a tank already on its
    // way.
    return within(transform().position()) || (stepTo_ && within(*stepTo_));
}

// Tests the two cells the tank would newly enter and stops at the first obstacle. The flags it
// leaves behind tell the caller what was in the way.
bool Movement::IsNextPositionEmpty(bool IsPlayer, const engine::GameObject& CurrentTankObject,
                                   TargetDirection targetDirection) {
    // The early returns below come before any cell is tested, so they leave isBlockedbyTile and
    // BrickDirection as the previous test set them.
    AnyTankAround = false;
    const Vector3 position = CurrentTankObject.transform().position();
    const bool isPlayerTank = CurrentTankObject.CompareTag(kPlayerTag);
    if (position.y <= kTutorialWaitRow && StateManager::level_type == LevelTypes::Tutorial && !isPlayerTank) {
        if (targetDirection == TargetDirection::Null) return false;
        const auto& kills = TutorialKills();
        // With no hook set, the tutorial's enemies keep waiting.
        if (!kills || kills() < 1) return false;
    }
    if (targetDirection == TargetDirection::Null) return false;

    // The vertex is the body's upper right cell, so the cells ahead lie unevenly around it. From
    // (3, 5), left tests column 1, right column 4, up row 6 and down row 3.
    const int X = static_cast<int>(position.x), Y = static_cast<int>(position.y);
    std::array<Vector2Int, 2> cells{};
    switch (targetDirection) {
        case TargetDirection::Left:
            cells = {Vector2Int{X - 2, Y}, Vector2Int{X - 2, Y - 1}};
            break;
        case TargetDirection::Right:
            cells = {Vector2Int{X + 1, Y}, Vector2Int{X + 1, Y - 1}};
            break;
        case TargetDirection::Up:
            cells = {Vector2Int{X, Y + 1}, Vector2Int{X - 1, Y + 1}};
            break;
        // This is Down, since Null has already returned above.
        default:
            cells = {Vector2Int{X, Y - 2}, Vector2Int{X - 1, Y - 2}};
            break;
    }

    MapGenerator* map = MapGenerator::instance.get();
    GameManager* match = GameManager::instance.get();
    for (Vector2Int cell : cells) {
        if (map) {
            if (IsPlayer) SetInGrass(Holds(map->GrassTilemap, map->GrassTile, cell));
            if (Holds(map->BrickTilemap, map->BrickTile, cell)) {
                // Brick alone stores its direction, which lets the caller tell it from the other
                // blocking tiles.
                isBlockedbyTile = true;
                BrickDirection = targetDirection;
                return false;
            }
            BrickDirection = TargetDirection::Null;
            for (Vector2Int eagle : map->EaglePosition) {
                if (eagle != cell) continue;
                // An enemy is told that the Eagle lies ahead; a player's tank is not turned.
                if (!isPlayerTank) LookAtPlayer(targetDirection);
                isBlockedbyTile = true;
                return false;
            }
            if (Holds(map->SteelTilemap, map->SteelTile, cell) ||
                Holds(map->WaterTilemap, map->WaterTile, cell) ||
                Holds(map->BoundaryTilemap, map->BoundaryTile, cell)) {
                isBlockedbyTile = true;
                return false;
            }
        }
        // No tile blocks this cell, so what an earlier test left in the flag is cleared before the
        // tanks are looked at.
        isBlockedbyTile = false;
        if (!match) continue;
        for (const auto& tank : match->ActiveTanks) {
            const engine::GameObject* other = tank.get();
            if (!other || other == &CurrentTankObject || other->isDestroying()) continue;
            bool covered = false;
            for (Vector2Int c : Footprint(other->transform().position()))
                covered = covered || c == cell;
            // The first tank found ends the test, and a player's tank also triggers the turn to
            // shoot.
            if (covered) {
                AnyTankAround = true;
                if (other->CompareTag(kPlayerTag)) LookAtPlayer(targetDirection);
                return false;
            }
            AnyTankAround = false;
        }
    }
    // An obstacle would have returned earlier, so getting here means both cells are open.
    return !isBlockedbyTile && !AnyTankAround;
}

}  // namespace vexmoor
