#pragma once
#include <cstdint>
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "game/combat/TargetDirection.h"

namespace vexmoor {

class CallArgs;
class NetworkView;
class Movement;
class PlayeMovement;

// A tank that exists on both devices. The owner's copy tells the other device what it decides (a player's
// position stream and shots; an enemy's changes of direction, shots, power-up mark and end); the other copy
// follows (an enemy copy's own AI takes no decisions). Every call is taken only from the view's owner, about
// this very view.
class NetworkTank : public engine::Component {
public:
    static constexpr float kStatePeriod = 0.2f;  // seconds between stream updates of a moving tank
    static constexpr const char* kPlayerFire = "RPC_PlayerFire";
    static constexpr const char* kDisconnected = "RPC_Disconnected";
    static constexpr const char* kDestroyPlayer = "RPC_DestroyPlayer";
    static constexpr const char* kIsPowerUpTank = "RPC_IsPowerUpTank";
    static constexpr const char* kMoveToDirection = "RPC_MoveToDirection";
    static constexpr const char* kAIFire = "RPC_AIFire";
    static constexpr const char* kDestroyAI = "RPC_DestroyAI";
    static constexpr const char* kUpdateEnemyCount = "RPC_UpdateEnemyCount";
    static constexpr const char* kSmartTankEnabled = "RPC_SmartTankEnabled";
    static constexpr const char* kFollowEagle = "RPC_FollowEagle";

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
    // A remote call taken only from the view's owner (see FromOwner), with its arguments.
    using OwnerCall = std::function<void(NetworkView& self, const CallArgs& args)>;
    void OnOwnerCall(NetworkView& view, const char* name, OwnerCall handle);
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
