/*
 * Links one tank to its counterpart on the other device, in both directions. Awake decides whether
 * the tank is a player or an enemy and gives its view the matching handlers, which play the other
 * side's calls onto this object. The other way, the Send methods turn local events into calls on
 * the view, and FixedUpdate streams the pose of this client's own player tank. Handlers read
 * arguments by position, so each Send method and its handler must agree on the order. Without a
 * view the Send methods do nothing.
 */
#include "game/coop/NetworkTank.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Objects.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/combat/Health.h"
#include "game/combat/PlayeMovement.h"
#include "game/combat/WeaponController.h"
#include "game/coop/CoopMatch.h"
#include "game/coop/NetGameManager.h"
#include "game/coop/NetworkView.h"
#include "game/enemies/AIController.h"
#include "game/enemies/EnemyAI.h"
#include "game/match/GameManager.h"
#include "game/progress/PlayerProfile.h"

namespace vexmoor {

using engine::Log;
using engine::Vector3;

namespace {

constexpr float kSameRotation = 0.5f;    // degrees
constexpr float kSamePosition = 0.001f;  // cells

// The limit itself is excluded: 90 and 90.4 degrees count as the same heading, 90 and 90.5 do not.
bool SameDirection(float a, float b) { return std::abs(a - b) < kSameRotation; }

}  // namespace

NetworkView* NetworkTank::view() const { return GetComponent<NetworkView>(); }

// A tank without a view counts as this client's own, so the ownership tests in Start and
// FixedUpdate pass for it too.
bool NetworkTank::isMine() const {
    const NetworkView* v = view();
    return !v || v->isMine();
}

void NetworkTank::Awake() {
    // Must be set before the handlers are chosen below; Start and FixedUpdate rely on it as well.
    isPlayer = gameObject().GetComponent<PlayeMovement>() != nullptr;
    NetworkView* v = view();
    // A view added here has id 0, which is never entered in the routing table, so Dispatch finds
    // it only after SetViewId has given it an id.
    if (!v) v = &gameObject().AddComponent<NetworkView>();
    if (isPlayer)
        RegisterPlayerCalls(*v);
    else
        RegisterEnemyCalls(*v);
}

void NetworkTank::Start() {
    if (isPlayer && isMine() && CoopMatch::instance) CoopMatch::instance->StartPartnerCheck();
}

void NetworkTank::SetAnimBool(const char* name, bool value) {
    if (auto* a = gameObject().GetComponentInChildren<engine::Animator>(true)) a->SetBool(name, value);
}

void NetworkTank::Place(Vector3 position, float rotationZ) {
    transform().SetPosition(position);
    transform().SetRotationZ(rotationZ);
}

void NetworkTank::FireWeapon() {
    auto* weapon = gameObject().GetComponentInChildren<WeaponController>(true);
    if (!weapon) return;
    // A standard exception from the shot ends here, so it does not travel up through the handler
    // into the routing of calls.
    try {
        weapon->Fire();
    } catch (const std::exception& e) {
        Log::Error("[NetworkTank] a copy's shot failed: {}", e.what());
    }
}

void NetworkTank::RegisterPlayerCalls(NetworkView& v) {
    v.On(calls::PlayerFire, [this](const ReceivedCall& call) {
        const Vector3 position = call.args.Position(0);
        const float rotation = call.args.RotationZ(1);
        if (auto* movement = GetComponent<PlayeMovement>()) {
            movement->correctPosition = position;
            movement->correctRotation = rotation;
        }
        // The copy turns at once, before it fires, while the position is only stored in the
        // movement component above.
        transform().SetRotationZ(rotation);
        FireWeapon();
    });
    v.On(calls::Disconnected, [](const ReceivedCall&) {
        if (CoopMatch::instance) CoopMatch::instance->ShowDisconnected();
    });
    // The tank is put at the pose its owner reported and then destroyed. The match is told
    // afterwards, and the level ends as not won once the room's lives total 0 or less; if no
    // RoomLivesTotal function is set, that test is skipped.
    v.On(calls::DestroyPlayer, [this](const ReceivedCall& call) {
        SetAnimBool("IsDead", false);
        SetAnimBool("IsMoving", false);
        Place(call.args.Position(0), call.args.RotationZ(1));
        engine::Destroy(gameObject());
        GameManager* match = GameManager::instance.get();
        if (!match) return;
        match->ActiveTanksInScene();
        if (GameManager::coop().RoomLivesTotal && GameManager::coop().RoomLivesTotal() <= 0)
            match->LevelCompleted(false);
    });
    v.onState = [this](const net::State& state) {
        if (isMine()) return;
        // A state that fails the check is dropped whole, so the previous pose stays in force. A
        // good one only updates the movement component; the transform is not touched here.
        std::string why;
        const auto values = ReadArgs(kTankStateValues, state.values, state.view, why);
        if (!values) {
            Log::Debug("[NetworkTank] state of view {} dropped: {}", state.view, why);
            return;
        }
        if (auto* movement = GetComponent<PlayeMovement>()) {
            movement->correctPosition = values->Position(0);
            movement->correctRotation = values->RotationZ(1);
        }
    };
}

void NetworkTank::RegisterEnemyCalls(NetworkView& v) {
    v.On(calls::IsPowerUpTank, [this](const ReceivedCall&) {
        if (auto* ai = GetComponent<EnemyAI>()) ai->RPC_IsPowerUpTank();
    });
    // Argument 0 is the view id that SendMoveToDirection puts first. It is not read here, which is
    // why the direction, position and rotation are at 1, 2 and 3.
    v.On(calls::MoveToDirection, [this](const ReceivedCall& call) {
        if (auto* ai = GetComponent<EnemyAI>())
            ai->MoveToDirectionByRPC(static_cast<TargetDirection>(call.args.Int(1)), call.args.Position(2),
                                     call.args.RotationZ(3));
    });
    v.On(calls::AIFire, [this](const ReceivedCall& call) {
        auto* ai = GetComponent<EnemyAI>();
        if (!ai) return;
        try {
            ai->AIFireByRPC(call.args.Position(0), call.args.RotationZ(1));
        } catch (const std::exception& e) {
            Log::Error("[NetworkTank] a copy's shot failed: {}", e.what());
        }
    });
    v.On(calls::DestroyAI, [this](const ReceivedCall& call) {
        SetAnimBool("IsDead", false);
        SetAnimBool("IsMoving", false);
        Place(call.args.Position(0), call.args.RotationZ(1));
        // The count falls here only for a copy whose own destruction has not counted it already.
        if (!deathRan)
            if (NetGameManager* m = NetGameManager::Instance.get()) m->UpdateAIInSceneForRoom(-1);
        // A repeat of this call before the object is gone finds the flag set and leaves the room's
        // count alone.
        deathRan = true;
        engine::Destroy(gameObject());
        // Gone without its own destruction: it leaves the director's list here, or a grenade would walk it.
        if (AIController* director = AIController::instance.get())
            std::erase_if(director->EnemiesInScene, [this](const engine::Ref<engine::GameObject>& e) {
                // Entries whose object no longer exists are cleared in the same pass.
                return !e || e.get() == &gameObject();
            });
        if (GameManager* match = GameManager::instance.get()) match->ActiveTanksInScene();
    });
    v.On(calls::UpdateEnemyCount, [](const ReceivedCall& call) {
        if (CoopMatch::instance) CoopMatch::instance->KillCredit(call);
    });
    // These two calls have no effect on a tank, but they need an entry: without one, Receive would
    // log a warning and return false.
    v.On(calls::SmartTankEnabled, [](const ReceivedCall&) {});
    v.On(calls::FollowEagle, [](const ReceivedCall&) {});
}

// Enemy tanks stream no state; their pose travels inside their movement, fire and destroy calls.
void NetworkTank::FixedUpdate() {
    if (PlayerProfile::isLiveMode && isPlayer && isMine()) StreamState();
}

void NetworkTank::StreamState() {
    sinceState_ += engine::Time::fixedDeltaTime;
    if (sinceState_ < kStatePeriod) return;
    // The stored pose starts at 1e9, far from the field, so the first check after the period finds
    // a difference and sends.
    const Vector3 p = transform().position();
    const float r = transform().rotationZ();
    // A tank standing still sends nothing: the last update still holds.
    if (std::abs(p.x - sentPosition_.x) < kSamePosition && std::abs(p.y - sentPosition_.y) < kSamePosition &&
        SameDirection(r, sentRotation_))
        return;
    // Reached only when the pose has changed. The timer keeps running while a tank rests, so after
    // a longer rest its first noticeable movement goes out without another 0.2 s wait. The
    // comparison is with the last sent pose, not the last step: creeping 0.0004 cells a step
    // passes the 0.001 limit on the third step, at 0.0012.
    sinceState_ = 0;
    sentPosition_ = p;
    sentRotation_ = r;
    if (NetworkView* v = view()) v->SendState({ToVec3(p), ToQuat(r)});
}

void NetworkTank::SendPlayerFire() {
    if (NetworkView* v = view())
        v->RPC(calls::PlayerFire, {ToVec3(transform().position()), ToQuat(transform().rotationZ())});
}

void NetworkTank::SendMoveToDirection(TargetDirection direction) {
    if (NetworkView* v = view())
        v->RPC(calls::MoveToDirection, {v->viewId, static_cast<std::int32_t>(direction),
                                        ToVec3(transform().position()), ToQuat(transform().rotationZ())});
}

void NetworkTank::SendIsPowerUpTank() {
    if (NetworkView* v = view()) v->RPC(calls::IsPowerUpTank);
}

void NetworkTank::SendAIFire() {
    if (NetworkView* v = view())
        v->RPC(calls::AIFire, {ToVec3(transform().position()), ToQuat(transform().rotationZ())});
}

// Carries the final pose so that the copy ends where the owner's tank did. The view id goes third,
// and the DestroyPlayer handler does not read it.
void NetworkTank::SendDestroyPlayer() {
    if (NetworkView* v = view())
        v->RPC(calls::DestroyPlayer,
               {ToVec3(transform().position()), ToQuat(transform().rotationZ()), v->viewId});
}

void NetworkTank::SendDestroyAI() {
    if (NetworkView* v = view())
        v->RPC(calls::DestroyAI,
               {ToVec3(transform().position()), ToQuat(transform().rotationZ()), v->viewId});
}

}  // namespace vexmoor
