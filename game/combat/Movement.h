#pragma once
#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "game/combat/TargetDirection.h"

namespace vexmoor {

// What every tank shares: it stands on a grid vertex, faces one of four ways and steps one cell at a
// time after the occupancy test of the cells ahead. Base of the player's and the enemies' controllers.
class Movement : public engine::Component {
public:
    static constexpr const char* kPlayerTag = "Player";

    int speed = 5;                // cells per second before the game-wide speed factor
    bool isMoving = false;        // a step is under way
    int MovementSensitivity = 1;  // cells per step
    std::vector<TargetDirection> PossibleDirections{TargetDirection::Left, TargetDirection::Right,
                                                    TargetDirection::Up, TargetDirection::Down};
    bool CanMove = true;
    bool AnyTankAround = false;
    bool isBlockedbyTile = false;
    TargetDirection BrickDirection = TargetDirection::Null;

    // Enemy tanks of the tutorial wait at y = -1 until this reports a destroyed enemy; the tutorial sets it.
    [[nodiscard]] static std::function<int()>& TutorialKills();

    // The four cells a tank at `position` covers, in the fixed order vertex, left, lower-left, lower;
    // coordinates are truncated toward zero.
    static std::array<engine::Vector2Int, 4> Footprint(engine::Vector3 position);
    // The cell steps of one step, per axis, for each direction.
    static engine::Vector2Int StepOf(TargetDirection direction);
    // The speed of one step in cells per second: never below one, so a step always ends.
    int StepSpeed() const;

    void LookAtDirection(TargetDirection direction);
    // One step of `movementPos` cells (signed, along the direction's axis); resumes every physics step.
    virtual engine::Routine Move(float movementPos, TargetDirection direction);
    // A step whose routine was stopped between its two vertices (a freeze stops a tank's routines).
    bool StepCutShort() const { return stepTo_.has_value(); }
    // Ends a step that was cut short: on to the vertex it was heading for, or back to the one it left when
    // something now stands in the way. It never passes a blocking tile or the border; resumes every
    // physics step at the step's speed.
    engine::Routine FinishStep();
    // Whether a tank standing on `vertex` would cover only open cells of the field: no brick, steel, water
    // or boundary, no part of the Eagle and, with `countTanks`, no other tank on the field.
    bool VertexIsClear(engine::Vector3 vertex, bool countTanks) const;
    // Whether the tank's body covers the cell now, or will where the step under way lands: no wall may be
    // built there.
    bool Covers(engine::Vector2Int cell) const;
    bool IsNextPositionEmpty(bool IsPlayer, const engine::GameObject& CurrentTankObject,
                             TargetDirection TargetDirection);

    // The occupancy test met the Eagle or a player's tank ahead; enemies turn to shoot.
    virtual void LookAtPlayer(TargetDirection /*direction*/) {}
    // Shells do not harm a tank whose shield is up.
    virtual bool ShieldIsUp() const { return false; }

protected:
    // The player's grass flag, kept by the test when the player's control code asks.
    virtual void SetInGrass(bool /*inGrass*/) {}
    // The step under way is forgotten: the tank was put somewhere else.
    void ForgetStep() { stepFrom_.reset(), stepTo_.reset(); }

private:
    // The vertices of the step under way, from its start until it lands.
    std::optional<engine::Vector3> stepFrom_, stepTo_;
};

}  // namespace vexmoor
