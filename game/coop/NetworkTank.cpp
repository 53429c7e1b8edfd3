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

bool SameDirection(float a, float b) { return std::abs(a - b) < kSameRotation; }

// A call is taken only from the view's owner, and never about a view this device owns itself.
bool FromOwner(const NetworkView& view, const net::RemoteCall& call, const char* what) {
    if (view.IsFromOwner(call.sender) && !view.isMine()) return true;
    Log::Warning("[NetworkTank] {} on view {} from player {}, who does not own it; ignored", what,
                 view.viewId, call.sender);
    return false;
}

}  // namespace

void NetworkTank::OnOwnerCall(NetworkView& v, const char* name, OwnerCall handle) {
    v.On(name, [this, name, handle = std::move(handle)](const net::RemoteCall& call) {
        NetworkView* self = view();
        if (self && FromOwner(*self, call, name)) handle(*self, CallArgs(call.args));
    });
}

NetworkView* NetworkTank::view() const { return GetComponent<NetworkView>(); }

bool NetworkTank::isMine() const {
    const NetworkView* v = view();
    return !v || v->isMine();
}

void NetworkTank::Awake() {
    isPlayer = gameObject().GetComponent<PlayeMovement>() != nullptr;
    NetworkView* v = view();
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
    try {
        weapon->Fire();
    } catch (const std::exception& e) {
        Log::Error("[NetworkTank] a copy's shot failed: {}", e.what());
    }
}

void NetworkTank::RegisterPlayerCalls(NetworkView& v) {
    OnOwnerCall(v, kPlayerFire, [this](NetworkView&, const CallArgs& args) {
        const auto position = args.Position(0);
        const auto rotation = args.RotationZ(1);
        if (!position || !rotation) return;
        if (auto* movement = GetComponent<PlayeMovement>()) {
            movement->correctPosition = *position;
            movement->correctRotation = *rotation;
        }
        transform().SetRotationZ(*rotation);
        FireWeapon();
    });
    OnOwnerCall(v, kDisconnected, [](NetworkView&, const CallArgs&) {
        if (CoopMatch::instance) CoopMatch::instance->ShowDisconnected();
    });
    OnOwnerCall(v, kDestroyPlayer, [this](NetworkView& self, const CallArgs& args) {
        const auto position = args.Position(0);
        const auto rotation = args.RotationZ(1);
        const auto id = args.Int(2);
        if (!position || !rotation || id != self.viewId) return;
        SetAnimBool("IsDead", false);
        SetAnimBool("IsMoving", false);
        Place(*position, *rotation);
        engine::Destroy(gameObject());
        GameManager* match = GameManager::instance.get();
        if (!match) return;
        match->ActiveTanksInScene();
        if (GameManager::coop().RoomLivesTotal && GameManager::coop().RoomLivesTotal() <= 0)
            match->LevelCompleted(false);
    });
    v.onState = [this](const net::State& state) {
        if (isMine() || state.values.size() < 2) return;
        const CallArgs args(state.values);
        const auto position = args.Position(0);
        const auto rotation = args.RotationZ(1);
        if (!position || !rotation) return;
        if (auto* movement = GetComponent<PlayeMovement>()) {
            movement->correctPosition = *position;
            movement->correctRotation = *rotation;
        }
    };
}

void NetworkTank::RegisterEnemyCalls(NetworkView& v) {
    OnOwnerCall(v, kIsPowerUpTank, [this](NetworkView&, const CallArgs&) {
        if (auto* ai = GetComponent<EnemyAI>()) ai->RPC_IsPowerUpTank();
    });
    OnOwnerCall(v, kMoveToDirection, [this](NetworkView& self, const CallArgs& args) {
        const auto id = args.Int(0);
        const auto direction = args.Int(1);
        const auto position = args.Position(2);
        const auto rotation = args.RotationZ(3);
        if (id != self.viewId || !direction || *direction < 0 ||
            *direction > static_cast<int>(TargetDirection::Null) || !position || !rotation)
            return;
        if (auto* ai = GetComponent<EnemyAI>())
            ai->MoveToDirectionByRPC(static_cast<TargetDirection>(*direction), *position, *rotation);
    });
    OnOwnerCall(v, kAIFire, [this](NetworkView&, const CallArgs& args) {
        const auto position = args.Position(0);
        const auto rotation = args.RotationZ(1);
        if (!position || !rotation) return;
        auto* ai = GetComponent<EnemyAI>();
        if (!ai) return;
        try {
            ai->AIFireByRPC(*position, *rotation);
        } catch (const std::exception& e) {
            Log::Error("[NetworkTank] a copy's shot failed: {}", e.what());
        }
    });
    OnOwnerCall(v, kDestroyAI, [this](NetworkView& self, const CallArgs& args) {
        const auto position = args.Position(0);
        const auto rotation = args.RotationZ(1);
        if (!position || !rotation || args.Int(2) != self.viewId) return;
        SetAnimBool("IsDead", false);
        SetAnimBool("IsMoving", false);
        Place(*position, *rotation);
        // The count falls here only for a copy whose own destruction has not counted it already.
        if (!deathRan)
            if (NetGameManager* m = NetGameManager::Instance.get()) m->UpdateAIInSceneForRoom(-1);
        deathRan = true;
        engine::Destroy(gameObject());
        // Gone without its own destruction: it leaves the director's list here, or a grenade would walk it.
        if (AIController* director = AIController::instance.get())
            std::erase_if(director->EnemiesInScene, [this](const engine::Ref<engine::GameObject>& e) {
                return !e || e.get() == &gameObject();
            });
        if (GameManager* match = GameManager::instance.get()) match->ActiveTanksInScene();
    });
    v.On(kUpdateEnemyCount, [](const net::RemoteCall& call) {
        if (CoopMatch::instance) CoopMatch::instance->KillCredit(call);
    });
    v.On(kSmartTankEnabled, [](const net::RemoteCall&) {});
    v.On(kFollowEagle, [](const net::RemoteCall&) {});
}

void NetworkTank::FixedUpdate() {
    if (PlayerProfile::isLiveMode && isPlayer && isMine()) StreamState();
}

void NetworkTank::StreamState() {
    sinceState_ += engine::Time::fixedDeltaTime;
    if (sinceState_ < kStatePeriod) return;
    const Vector3 p = transform().position();
    const float r = transform().rotationZ();
    // A tank standing still sends nothing: the last update still holds.
    if (std::abs(p.x - sentPosition_.x) < kSamePosition && std::abs(p.y - sentPosition_.y) < kSamePosition &&
        SameDirection(r, sentRotation_))
        return;
    sinceState_ = 0;
    sentPosition_ = p;
    sentRotation_ = r;
    if (NetworkView* v = view()) v->SendState({ToVec3(p), ToQuat(r)});
}

void NetworkTank::SendPlayerFire() {
    if (NetworkView* v = view())
        v->RPC(kPlayerFire, net::CallTarget::Others,
               {ToVec3(transform().position()), ToQuat(transform().rotationZ())});
}

void NetworkTank::SendMoveToDirection(TargetDirection direction) {
    if (NetworkView* v = view())
        v->RPC(kMoveToDirection, net::CallTarget::Others,
               {v->viewId, static_cast<std::int32_t>(direction), ToVec3(transform().position()),
                ToQuat(transform().rotationZ())});
}

void NetworkTank::SendIsPowerUpTank() {
    if (NetworkView* v = view()) v->RPC(kIsPowerUpTank, net::CallTarget::OthersBuffered);
}

void NetworkTank::SendAIFire() {
    if (NetworkView* v = view())
        v->RPC(kAIFire, net::CallTarget::Others,
               {ToVec3(transform().position()), ToQuat(transform().rotationZ())});
}

void NetworkTank::SendDestroyPlayer() {
    if (NetworkView* v = view())
        v->RPC(kDestroyPlayer, net::CallTarget::Others,
               {ToVec3(transform().position()), ToQuat(transform().rotationZ()), v->viewId});
}

void NetworkTank::SendDestroyAI() {
    if (NetworkView* v = view())
        v->RPC(kDestroyAI, net::CallTarget::Others,
               {ToVec3(transform().position()), ToQuat(transform().rotationZ()), v->viewId});
}

}  // namespace vexmoor
