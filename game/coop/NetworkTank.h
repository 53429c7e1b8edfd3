#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "game/combat/TargetDirection.h"

namespace vexmoor {

class NetworkView;
class Movement;
class PlayeMovement;

// A tank that exists on both devices. The owner's copy tells the other device what it decides (a player's
// position stream and shots; an enemy's changes of direction, shots, power-up mark and end); the other copy
// follows (an enemy copy's own AI takes no decisions). The calls and who may send them are in
// game/coop/RemoteCalls.h: all but the kill report come only from the view's owner.
class NetworkTank : public engine::Component {
public:
    static constexpr float kStatePeriod = 0.2f;  // seconds between stream updates of a moving tank

    bool isPlayer = false;
    bool deathRan = false;  // this device's own destruction of the tank has run

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;

    NetworkView* view() const;
    bool isMine() const;

    // Sent by the owner's copy.
    void SendPlayerFire();
    void SendMoveToDirection(TargetDirection direction);
    void SendIsPowerUpTank();
    void SendAIFire();
    void SendDestroyPlayer();
    void SendDestroyAI();

private:
    void RegisterPlayerCalls(NetworkView& view);
    void RegisterEnemyCalls(NetworkView& view);
    void StreamState();
    void Place(engine::Vector3 position, float rotationZ);
    void FireWeapon();
    void SetAnimBool(const char* name, bool value);

    float sinceState_ = 0;
    engine::Vector3 sentPosition_{1e9f, 1e9f, 0};
    float sentRotation_ = 1e9f;
};

}  // namespace vexmoor
