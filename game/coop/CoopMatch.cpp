/*
 * Joins the single-player battle code to the network room. Awake registers handlers for calls
 * arriving on the battle view and fills static hooks that the match, the tanks, the AI and the
 * scoring use. An action leaves through a hook and a send method; handlers for stage ends, votes,
 * collections and kills check it against local state before they change the match. The master
 * spawns the enemies and places the drops, each device owns its player's tank, and the other
 * device follows with copies. stageEnemies and creditedViews tie kill reports to enemies, and
 * OnDestroy empties the hooks again.
 */
#include "game/coop/CoopMatch.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Objects.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/combat/Health.h"
#include "game/combat/PlayeMovement.h"
#include "game/combat/PlayerInfoScript.h"
#include "game/combat/PlayerTankLook.h"
#include "game/coop/AvatarOnLobby.h"
#include "game/coop/CoopScoreCard.h"
#include "game/coop/NetGameManager.h"
#include "game/coop/NetworkTank.h"
#include "game/coop/NetworkView.h"
#include "game/coop/RoomService.h"
#include "game/enemies/AIController.h"
#include "game/enemies/EnemyAI.h"
#include "game/enemies/EnemyKinds.h"
#include "game/match/GameManager.h"
#include "game/match/MasterTracker.h"
#include "game/progress/PlayerProfile.h"
#include "game/scenes/BattleSprites.h"
#include "game/scoring/EnemyScore.h"
#include "game/screens/LevelEnd.h"

namespace vexmoor {

using engine::GameObject;
using engine::Log;

namespace {

// The two players' tanks: this device's in the player's own gold, the partner's in its sky-blue art;
// neither is an enemy colour, and both stand out on the dark floor.
constexpr const char* kPartnerSprite = "tanks/partner_0_0";

NetGameManager* Net() { return NetGameManager::Instance.get(); }

// Looked up at each use instead of being kept, because the manager can be gone by then; the result
// is null in that case.
net::RoomClient* Client() {
    NetGameManager* m = Net();
    return m ? m->client() : nullptr;
}

// Compares with the online template names alone, so a name that is just a single-player prefab is
// refused when it arrives from the room.
bool IsEnemyTemplate(const std::string& prefab) {
    return std::any_of(kEnemyKinds.begin(), kEnemyKinds.end(),
                       [&](const EnemyKind& k) { return prefab == k.onlineTankName; });
}

// The co-op template of a single-player one (the same tank, with its network view).
std::string OnlineTemplateOf(const std::string& prefab) {
    // Either name matches, so an online template maps to itself. An unknown name gives an empty
    // string, which InstantiateEnemy takes as a reason not to spawn.
    for (const EnemyKind& k : kEnemyKinds)
        if (prefab == k.prefab || prefab == k.onlineTankName) return std::string(k.onlineTankName);
    return {};
}

}  // namespace

GameManager* CoopMatch::match() const { return GameManager::instance.get(); }

// live_ is settled in Awake, while isLiveMode can be switched off later, as the popup's button
// does, so both must hold.
bool CoopMatch::Live() const { return live_ && PlayerProfile::isLiveMode; }

// Without a client the answer is false, so a device that has lost its manager does not act as
// master.
bool CoopMatch::IsMaster() const {
    const net::RoomClient* c = Client();
    return c && c->IsMaster();
}

std::int32_t CoopMatch::LocalNumber() const {
    const net::RoomClient* c = Client();
    return c ? c->localNumber() : 0;
}

// A player who is not in the room and a player without a name both give an empty string.
std::string CoopMatch::NameOf(std::int32_t player) const {
    NetGameManager* m = Net();
    const net::RoomPlayer* p = m ? m->FindPlayer(player) : nullptr;
    return p ? m->playeName(*p).value_or("") : "";
}

// The own tank carries this name as playerName, and SendKillCredit compares the killer's name with
// it, so both have to come from the same lookup.
std::string CoopMatch::LocalName() const {
    NetGameManager* m = Net();
    const net::RoomPlayer* p = m ? m->LocalPlayer() : nullptr;
    return p ? m->playeName(*p).value_or("") : "";
}

void CoopMatch::Awake() {
    live_ = PlayerProfile::isLiveMode && Net() != nullptr;
    if (!live_) return;
    instance = this;
    auto& view = gameObject().AddComponent<NetworkView>();
    // Both devices give this view the same fixed id, so a battle call sent by one finds its
    // handlers on the other.
    view.SetViewId(kBattleViewId);
    RegisterBattleCalls(view);
    InstallHooks();
    RoomService::Ensure().AddListener(this);
    // Remembered so that OnDestroy takes the listener off only if it was added.
    listening_ = true;
}

void CoopMatch::Start() {
    if (!Live()) return;
    // Every co-op stage starts from fresh kill counts and stars, and with at least one life.
    if (NetGameManager* m = Net())
        if (const auto* local = m->LocalPlayer()) {
            m->ReSetLevelData(*local);
            // The player is looked up again instead of reusing the earlier pointer, in case the
            // reset replaced the entry. Stored lives of 0 become 1, while 3 stay 3.
            if (const auto* again = m->LocalPlayer(); again && m->playeLive(*again) < 1)
                m->updateLive(*again, 1);
        }
    // Instantiates that came in early are handed over here because the hook leading to
    // OnNetworkInstantiate has been in place since Awake.
    if (NetGameManager* m = Net()) m->DeliverPendingInstantiates();
    UpdatePlayeInfo();
    InvokeRepeating(&CoopMatch::UpadteFPS, kPingPeriod, kPingPeriod);
}

void CoopMatch::UpadteFPS() {
    GameManager* m = match();
    const net::RoomClient* c = Client();
    if (m && m->Text_Ping && c)
        m->Text_Ping->text = "Region : " + c->region() + " \n Ping : " + std::to_string(c->ping());
}

void CoopMatch::OnPlayerPropertiesChanged(const net::RoomPlayer&, const net::Table&) {
    // Whichever player changed, all panels are redrawn from the room's current properties; the
    // arguments are not needed.
    if (Live()) UpdatePlayeInfo();
}

void CoopMatch::UpdatePlayeInfo() {
    GameManager* m = match();
    NetGameManager* net = Net();
    const net::RoomClient* c = Client();
    if (!m || !net || !c || !c->InRoom()) return;
    // The local player takes panel 0 and the others count up from 1 in room order. On player 2's
    // device, with players 1 and 2 in the room, player 1 gets panel 1 and player 2 gets panel 0.
    std::size_t partnerPanel = 1;
    for (const net::RoomPlayer& player : c->players()) {
        const bool local = player.number == c->localNumber();
        const std::size_t index = local ? 0 : partnerPanel++;
        // A player with no panel is passed over, and the rest still get theirs.
        if (index >= m->m_CoOpPlayerInfoPanel.size() || !m->m_CoOpPlayerInfoPanel[index]) continue;
        auto* panel = m->m_CoOpPlayerInfoPanel[index]->GetComponent<PlayerInfoScript>();
        if (!panel) continue;
        const NetworkPlayerInfo info = net->GetPlayerProperties(player);
        // Name and avatar can come from the other device, so they go through the same limits as in
        // the lobby.
        if (panel->txt_Name) panel->txt_Name->text = AvatarOnLobby::ShownName(info.name.value_or(""));
        if (panel->m_Avatar)
            panel->m_Avatar->SetSprite(
                engine::Resources::LoadSprite(std::string(AvatarOnLobby::kAvatarFolder) +
                                              AvatarOnLobby::ShownAvatar(info.avatar.value_or(""))));
        panel->UpdatePlayerLives(info.live);
        panel->GetCurrentLevelScore(info.PreviousScore, info.SmallAICount, info.FastAICount, info.BigAICount,
                                    info.ArmoredAICount);
    }
}

void CoopMatch::OnDestroy() {
    if (listening_ && RoomService::instance) RoomService::instance->RemoveListener(this);
    listening_ = false;
    // A controller that never went live stops here, and so does one that a newer controller has
    // replaced: clearing the hooks then would cut off the one now in use.
    if (instance != this) return;
    instance = nullptr;
    GameManager::coop() = {};
    Health::onCoopPlayerDamaged() = {};
    PlayeMovement::SendPlayerFire() = {};
    EnemyAI::coop() = {};
    LevelEnd::ShowCoopScoreCard() = {};
    EnemyScore::RPC_UpdateEnemyCount() = {};
    NetGameManager::onInstantiate() = {};
    NetGameManager::onNetworkDestroy() = {};
    NetworkView::onUnknownView() = {};
}

void CoopMatch::InstallHooks() {
    // The hooks are static and can outlive this object, so they capture a reference they can test
    // instead of a bare pointer.
    engine::Ref<CoopMatch> self(this);
    auto& coop = GameManager::coop();
    coop.IsInRoom = [] {
        const net::RoomClient* c = Client();
        return c && c->InRoom();
    };
    coop.IsMasterClient = [] {
        const net::RoomClient* c = Client();
        return c && c->IsMaster();
    };
    // Adds up the lives of all players in the room: 2 and 0 give 2. Without a manager or a client
    // the total is 0.
    coop.RoomLivesTotal = [] {
        NetGameManager* m = Net();
        const net::RoomClient* c = Client();
        int total = 0;
        if (m && c)
            for (const auto& p : c->players())
                total += m->playeLive(p);
        return total;
    };
    coop.LocalPlayerHasLives = [] {
        NetGameManager* m = Net();
        const auto* local = m ? m->LocalPlayer() : nullptr;
        return local && m->playeLive(*local) > 0;
    };
    coop.SendUpdateTankCount = [self](int small, int fast, int big, int armored) {
        // The master runs the director; its reserve is the one both show.
        if (!self || !self->IsMaster()) return;
        if (auto* v = self->GetComponent<NetworkView>())
            v->RPC(calls::UpdateTankCount, {small, fast, big, armored});
    };
    coop.InstantiatePlayer = [self](engine::Vector3 at) {
        return self ? self->InstantiatePlayer(at) : nullptr;
    };
    coop.InstantiateEnemy = [self](const std::string& prefab, engine::Vector3 at) {
        return self ? self->InstantiateEnemy(prefab, at) : nullptr;
    };
    coop.RPC_LevelCompleted = [self](bool cleared) {
        if (self) self->SendLevelCompleted(cleared);
    };
    coop.RPC_DestroyPlayer = [](GameObject& tank) {
        if (auto* t = tank.GetComponent<NetworkTank>(); t && t->isMine()) {
            // The death is sent before the view is destroyed, so it can reach the partner's copy
            // while that copy still exists; OnNetworkDestroy removes it there.
            t->SendDestroyPlayer();
            if (net::RoomClient* c = Client())
                if (auto* v = tank.GetComponent<NetworkView>())
                    c->Destroy(v->viewId);  // our own id, released
        }
    };
    coop.EnemyDestroyed = [self](Health& enemy) {
        if (self) self->EnemyDestroyed(enemy);
    };
    coop.RPC_RestartButton = [self] {
        if (self) self->SendVote(Vote::Restart);
    };
    coop.RPC_NextButton = [self] {
        if (self) self->SendVote(Vote::Next);
    };
    coop.RPC_ActivatePowerUp = [self](engine::Vector3 location, int id) {
        if (self) self->SendActivatePowerUp(location, id);
    };
    coop.RPC_CollectPowerUpBy = [self](const std::string& collector) {
        if (self) self->SendCollectPowerUpBy(collector);
    };
    coop.RPC_GameDisconnected = [self] {
        if (self) self->SendGameDisconnected();
    };
    LevelEnd::ShowCoopScoreCard() = ShowCoopScoreCard;
    coop.LeaveRoom = [] {
        if (NetGameManager* m = Net()) m->LeaveRoom();
    };
    coop.DeletedAIInSceneForRoom = [] {
        if (NetGameManager* m = Net()) m->DeletedAIInSceneForRoom();
    };
    coop.updatePreviousScore = [] {
        if (NetGameManager* m = Net())
            if (const auto* local = m->LocalPlayer()) m->updatePreviousScore(*local);
    };
    coop.ReSetSessionData = [self] {
        // A view id credited in the last run would be refused by KillCredit if it came up again.
        if (self) self->creditedViews.clear();  // a new run
        if (NetGameManager* m = Net())
            if (const auto* local = m->LocalPlayer()) m->ReSetSessionData(*local);
    };
    coop.updateLive = [](int lives) {
        if (NetGameManager* m = Net())
            if (const auto* local = m->LocalPlayer()) m->updateLive(*local, lives);
    };
    coop.AddLiveByPowerUp = [](const std::string& collector) {
        if (NetGameManager* m = Net()) m->AddLiveByPowerUp(collector);
    };
    // Publishes the lives left after a hit as a player property, which the panels and the room
    // total read. The floor turns a value of -1 into 0.
    Health::onCoopPlayerDamaged() = [](Health& health) {
        NetGameManager* m = Net();
        auto* movement = health.GetComponent<PlayeMovement>();
        const auto* local = m ? m->LocalPlayer() : nullptr;
        if (!m || !movement || !local) return;
        m->updateLive(*local, std::max(0, movement->PlayerLives));
    };
    PlayeMovement::SendPlayerFire() = [](PlayeMovement& tank) {
        // The owner's tank alone reports its shots; the partner's copy fires because of such a
        // report and must not send another.
        if (auto* t = tank.GetComponent<NetworkTank>(); t && t->isMine()) t->SendPlayerFire();
    };
    EnemyAI::coop().IsMine = [](const EnemyAI& ai) {
        const auto* view = ai.GetComponent<NetworkView>();
        // An enemy without a network view counts as this device's own, so its AI goes on deciding
        // for itself.
        return !view || view->isMine();
    };
    // This send and the two after it go out only from the device that owns the enemy, so a copy
    // acting on a received call does not send it back.
    EnemyAI::coop().RPC_MoveToDirection = [](EnemyAI& ai, TargetDirection direction) {
        if (auto* t = ai.GetComponent<NetworkTank>(); t && t->isMine()) t->SendMoveToDirection(direction);
    };
    EnemyAI::coop().RPC_AIFire = [](EnemyAI& ai) {
        if (auto* t = ai.GetComponent<NetworkTank>(); t && t->isMine()) t->SendAIFire();
    };
    EnemyAI::coop().RPC_IsPowerUpTank = [](EnemyAI& ai) {
        if (auto* t = ai.GetComponent<NetworkTank>(); t && t->isMine()) t->SendIsPowerUpTank();
    };
    EnemyScore::RPC_UpdateEnemyCount() = [self](Health& enemy) {
        if (self) self->SendKillCredit(enemy);
    };
    NetGameManager::onInstantiate() = [self](const net::Instantiate& made) {
        if (self) self->OnNetworkInstantiate(made);
    };
    NetGameManager::onNetworkDestroy() = [self](const net::Destroy& gone) {
        if (self) self->OnNetworkDestroy(gone);
    };
    // A kill report on an enemy this device no longer has still books the kill.
    NetworkView::onUnknownView() = [self](const net::RemoteCall& call) {
        if (!self || call.method != calls::UpdateEnemyCount.name) return;
        // AcceptCall has to turn the raw call into a checked one before KillCredit reads its
        // arguments; if it gives nothing, the report is dropped.
        if (auto accepted = AcceptCall(calls::UpdateEnemyCount, call)) self->KillCredit(*accepted);
    };
}

void CoopMatch::RegisterBattleCalls(NetworkView& view) {
    view.On(calls::LevelCompleted, [this](const ReceivedCall& call) {
        GameManager* m = match();
        if (!m || !m->isGameOn) return;  // our own end, come back
        // A lost stage is taken from either player, but a cleared one needs backing. On the
        // partner's device the sender must be the master; on the master's device its own director
        // must have no enemy tanks left.
        const bool cleared = call.args.Bool(0);
        if (cleared) {
            // Only the master's director can clear a stage: the partner's word counts only as its echo.
            const bool fromMaster = !IsMaster() && call.sender == Client()->masterNumber();
            const bool clearedHere =
                IsMaster() && AIController::instance && AIController::instance->AllEnemyTankDestoryed;
            if (!fromMaster && !clearedHere) {
                Log::Warning("[CoopMatch] a cleared stage reported by player {} is not so here; ignored",
                             call.sender);
                return;
            }
        }
        m->RPC_LevelCompleted(cleared);
    });
    view.On(calls::RestartButton, [this](const ReceivedCall& call) { OnVote(Vote::Restart, call.sender); });
    view.On(calls::NextButton, [this](const ReceivedCall& call) { OnVote(Vote::Next, call.sender); });
    view.On(calls::UpdateTankCount, [this](const ReceivedCall& call) {
        const CallArgs& a = call.args;
        if (GameManager* m = match()) m->RPC_UpdateTankCount(a.Int(0), a.Int(1), a.Int(2), a.Int(3));
    });
    view.On(calls::ActivatePowerUp, [this](const ReceivedCall& call) { ActivatePowerUp(call); });
    view.On(calls::CollectPowerUpBy, [this](const ReceivedCall& call) { CollectPowerUpBy(call); });
    view.On(calls::GameDisconnected, [this](const ReceivedCall&) { ShowDisconnected(); });
}

// Makes this device's own tank, moves it to the player's slot, gives it a network identity and
// then announces it, so that the other device builds its copy in OnNetworkInstantiate.
GameObject* CoopMatch::InstantiatePlayer(engine::Vector3 at) {
    net::RoomClient* c = Client();
    NetGameManager* m = Net();
    // Outside a room this is a plain local tank: no view id, no NetworkTank and no announcement.
    if (!c || !m || !c->InRoom()) return engine::Instantiate(kPlayerTankPrefab, at, 0);
    const net::RoomPlayer* local = m->LocalPlayer();
    const int slot = local ? m->playePosIndex(*local) : 0;
    GameObject* tank = engine::Instantiate(kPlayerTankPrefab, at, 0);
    if (!tank) return nullptr;
    auto* movement = tank->GetComponent<PlayeMovement>();
    engine::Vector3 spawn = at;
    // The slot picks the player's own starting place. With two positions listed, slot 1 takes the
    // second, while slot 2 would stay at the position passed in.
    if (movement && slot < static_cast<int>(movement->listSpawnPos.size())) {
        spawn = movement->listSpawnPos[static_cast<std::size_t>(slot)];
        spawn.y = at.y;  // it still drops in at the spawn point's height
        tank->transform().SetPosition(spawn);
    }
    // The id must be one of this player's and not a room id: the receiver accepts a player tank
    // only if the view's owner is the sender.
    const std::int32_t id = c->AllocateViewId();
    // The view gets its id before NetworkTank is added, here and for enemies and copies, so that
    // component finds the id already set.
    tank->GetComponent<NetworkView>()->SetViewId(id);
    tank->AddComponent<NetworkTank>();
    tank->SetName("Network_Player");
    if (auto* body = tank->transform().GetChild(Health::kBodyChild))
        if (auto* r = body->gameObject().GetComponent<engine::SpriteRenderer>())
            r->color = engine::Color::white();
    if (movement) {
        movement->isMine = true;
        movement->playerName = LocalName();
        // Both positions use the slot's place and not the one passed in, which the tank may have
        // left above.
        movement->v3SpawnPos = spawn;
        movement->correctPosition = spawn;
        if (local) movement->PlayerLives = std::max(1, m->playeLive(*local));
    }
    // Announced last and with the final position, so the copy appears where this tank stands.
    c->Instantiate(id, kPlayerTankPrefab, ToVec3(spawn), ToQuat(0));
    return tank;
}

GameObject* CoopMatch::InstantiateEnemy(const std::string& prefab, engine::Vector3 at) {
    net::RoomClient* c = Client();
    if (!c || !c->IsMaster()) return nullptr;  // only the master's director spawns
    const std::string online = OnlineTemplateOf(prefab);
    // An id of 0 means no spawn, whether the template is unknown or the allocation gave none. An
    // unknown template does not use up an id.
    const std::int32_t id = online.empty() ? 0 : c->AllocateRoomViewId();
    if (id == 0) return nullptr;
    GameObject* tank = engine::Instantiate(online, at, 0);
    if (!tank) return nullptr;
    tank->GetComponent<NetworkView>()->SetViewId(id);
    tank->AddComponent<NetworkTank>();
    // The tag is kept by view id because a kill report can arrive after the tank is gone, and
    // KillCredit still has to check the kind.
    stageEnemies[id] = tank->tag();
    // Balanced by the -1 in EnemyDestroyed. The partner counts its copy in the same way.
    if (NetGameManager* m = Net()) m->UpdateAIInSceneForRoom(1);
    c->Instantiate(id, online, ToVec3(at), ToQuat(0));
    return tank;
}

void CoopMatch::OnNetworkInstantiate(const net::Instantiate& made) {
    const net::RoomClient* c = Client();
    // A view that already exists is left alone, so a repeated message makes no second tank.
    if (!c || NetworkView::Find(made.view)) return;
    // Two kinds of message pass: a player tank whose view belongs to its sender, and an enemy
    // template on a room view (owner 0) sent by the master. If player 1 is the master, an enemy
    // announced by player 2 fails both tests. This device's own announcements fail them too.
    const bool player = made.prefab == kPlayerTankPrefab && net::ViewOwner(made.view) == made.sender &&
                        made.sender != c->localNumber();
    const bool enemy = IsEnemyTemplate(made.prefab) && net::ViewOwner(made.view) == 0 &&
                       made.sender == c->masterNumber() && made.sender != c->localNumber();
    if (!player && !enemy) {
        Log::Warning("[CoopMatch] {} (view {}) from player {} is not ours to copy; ignored", made.prefab,
                     made.view, made.sender);
        return;
    }
    const engine::Vector3 at{made.position.x, made.position.y, made.position.z};
    // A rotation that cannot be read counts as 0 instead of stopping the spawn.
    const float rotation = RotationZ(made.rotation).value_or(0);
    GameObject* tank = engine::Instantiate(made.prefab, at, rotation);
    if (!tank) return;
    auto* view = tank->GetComponent<NetworkView>();
    // The copy needs a view whatever its prefab holds, because later calls and the destroy message
    // find it by this id.
    if (!view) view = &tank->AddComponent<NetworkView>();
    view->SetViewId(made.view);
    if (player) {
        tank->SetName("Network_Opponent");
        if (auto* body = tank->transform().GetChild(Health::kBodyChild))
            if (auto* r = body->gameObject().GetComponent<engine::SpriteRenderer>()) {
                // White leaves the sprite's own colours unchanged. The look component, if there is
                // one, gets the partner's pictures as well, so that it does not go on holding the
                // set it was made with.
                r->SetSprite(BattleSprite(kPartnerSprite));
                r->color = engine::Color::white();
                if (auto* look = body->gameObject().GetComponent<PlayerTankLook>())
                    look->pictures = PlayerTankLook::kPartnerPictures;
            }
        auto* movement = tank->GetComponent<PlayeMovement>();
        if (movement) {
            // Marks the tank as a follower. Its correct position and rotation start as the
            // announced ones, where it was just made, and its name comes from the sender's room
            // entry.
            movement->isMine = false;
            movement->playerName = NameOf(made.sender);
            movement->correctPosition = at;
            movement->correctRotation = rotation;
        }
    } else {
        // A copy of the master's enemy decides nothing (its AI asks whose it is): it follows the calls.
        stageEnemies[made.view] = tank->tag();
        // The director on this device did not spawn the tank, so its list of enemies has to be
        // extended by hand.
        if (AIController* director = AIController::instance.get())
            director->EnemiesInScene.emplace_back(tank);
        if (NetGameManager* m = Net()) m->UpdateAIInSceneForRoom(1);
    }
    tank->AddComponent<NetworkTank>();
    if (GameManager* m = match()) m->ActiveTanksInScene();
}

void CoopMatch::OnNetworkDestroy(const net::Destroy& gone) {
    NetworkView* view = NetworkView::Find(gone.view);
    // Only the view's owner can take a tank away, and an own tank is not removed by a message:
    // that has already been dealt with locally.
    if (!view || !view->IsFromOwner(gone.sender) || view->isMine()) return;
    engine::Destroy(view->gameObject());
    if (GameManager* m = match()) m->ActiveTanksInScene();
}

void CoopMatch::SendLevelCompleted(bool cleared) {
    if (auto* v = GetComponent<NetworkView>()) v->RPC(calls::LevelCompleted, {cleared});
    // Votes left over from the last stage end would otherwise count towards the two needed at this
    // one.
    ClearStageEnd();
}

void CoopMatch::ClearStageEnd() {
    restartVotes.clear();
    nextVotes.clear();
}

// Only sends the vote; counting happens in OnVote when a vote call arrives.
void CoopMatch::SendVote(Vote vote) {
    if (auto* v = GetComponent<NetworkView>())
        v->RPC(vote == Vote::Restart ? calls::RestartButton : calls::NextButton);
}

void CoopMatch::OnVote(Vote vote, std::int32_t sender) {
    auto& votes = vote == Vote::Restart ? restartVotes : nextVotes;
    if (!votes.insert(sender).second) return;  // each player votes once
    // Taken before the sets are cleared, because votes refers to one of them and would then report
    // 0. The second vote empties both sets, ready for the next stage end.
    const int count = static_cast<int>(votes.size());
    if (count >= kVotesNeeded) ClearStageEnd();
    GameManager* m = match();
    if (!m) return;
    // The match counts one kind of vote at a time: it sees this kind's voters only, so a restart and a
    // next never add up.
    m->iNumebrOfPlayerReady = count - 1;
    // The first vote reaches the match with a ready count of 0 and the second with 1, so that
    // number has to be set before the match is called.
    if (vote == Vote::Restart)
        m->RPC_RestartButton();
    else
        m->RPC_NextButton();
}

void CoopMatch::SendActivatePowerUp(engine::Vector3 location, int powerUpId) {
    if (!IsMaster()) return;  // one device places drops, so both show the same kind
    // Set before the call goes out, so a collection is accepted from this moment on, without
    // waiting for the call to arrive.
    dropPlaced = true;
    if (auto* v = GetComponent<NetworkView>())
        v->RPC(calls::ActivatePowerUp, {ToVec3(location), std::int32_t{powerUpId}});
}

void CoopMatch::SendCollectPowerUpBy(const std::string& collector) {
    // The collecting device closes the drop at once; a report from the partner about the same drop
    // then fails the check in CollectPowerUpBy.
    dropPlaced = false;
    if (auto* v = GetComponent<NetworkView>()) v->RPC(calls::CollectPowerUpBy, {collector});
}

void CoopMatch::ActivatePowerUp(const ReceivedCall& call) {
    dropPlaced = true;
    if (GameManager* m = match()) m->RPC_ActivatePowerUp(call.args.Position(0), call.args.Int(1));
}

void CoopMatch::CollectPowerUpBy(const ReceivedCall& call) {
    const std::string& collector = call.args.String(0);
    // Only a drop on show can be collected, once.
    if (!dropPlaced) {
        Log::Warning("[CoopMatch] a collection by \"{}\" from player {} with no drop on show; ignored",
                     collector, call.sender);
        return;
    }
    // Cleared before the match is told, so a second report about the same drop is turned away.
    dropPlaced = false;
    if (GameManager* m = match()) m->RPC_CollectPowerUpBy(collector);
}

void CoopMatch::SendGameDisconnected() {
    if (auto* v = GetComponent<NetworkView>()) v->RPC(calls::GameDisconnected);
}

// Runs for an enemy's death on either device. The owner also announces it and schedules the
// release of the view; a copy only adjusts the room's enemy count.
void CoopMatch::EnemyDestroyed(Health& enemy) {
    auto* tank = enemy.GetComponent<NetworkTank>();
    NetworkView* view = enemy.GetComponent<NetworkView>();
    if (!tank || !view) return;
    // The flag is read before it is set, so the room's enemy count drops once even if the death is
    // handled twice.
    const bool counted = tank->deathRan;
    tank->deathRan = true;
    NetGameManager* m = Net();
    if (view->isMine()) {
        // The test keeps the active count from going below 0.
        if (MasterTracker::NumberOfActiveEnemyInScene > 0) --MasterTracker::NumberOfActiveEnemyInScene;
        tank->SendDestroyAI();
        // Update gives the view back later: with the clock at 100 seconds, the entry falls due at
        // 102. It is real time and not game time.
        releases_.push_back({view->viewId, engine::Time::realtimeSinceStartup() + kEnemyViewRelease});
    }
    if (m && !counted) m->UpdateAIInSceneForRoom(-1);
}

void CoopMatch::SendKillCredit(Health& enemy) {
    // The killer's own device reports the kill, on the enemy it hit; everyone books it from that report.
    NetworkView* view = enemy.GetComponent<NetworkView>();
    const std::string killer = enemy.strKillerName.value_or("");
    // The device whose player did not make the kill stops here, and so does a death without a
    // named killer.
    if (!view || killer.empty() || killer != LocalName()) return;
    // The tag goes along so that each receiver can compare it with the one it stored when the
    // enemy appeared.
    view->RPC(calls::UpdateEnemyCount, {killer, enemy.gameObject().tag(), view->viewId});
}

void CoopMatch::KillCredit(const ReceivedCall& call) {
    const std::string& killer = call.args.String(0);
    const std::string& kind = call.args.String(1);
    // The call travels on the enemy's own view: its kind is this device's, not the caller's.
    auto enemy = stageEnemies.find(call.view);
    // Checked against the stored tag and not the tank, which may be gone already. An unknown view
    // or a different kind books nothing.
    if (enemy == stageEnemies.end() || kind != enemy->second) {
        Log::Warning("[CoopMatch] kill report on view {} does not match the enemy; ignored", call.view);
        return;
    }
    // Recorded before any scoring, so a second report on the same view stops here, whichever
    // player sends it.
    if (!creditedViews.insert(call.view).second) return;  // first report wins
    NetGameManager* m = Net();
    // Only the reporting device adds the kill, to its own player; the other one sees it through
    // that player's properties.
    if (m && call.sender == LocalNumber())
        if (const auto* local = m->LocalPlayer()) {
            m->UpdateKillCount(*local, kind);
            if (const auto* again = m->LocalPlayer()) m->updateKillStreak(*again);
        }
    // The enemy goes here too, if this device still had it.
    if (NetworkView* view = NetworkView::Find(call.view))
        if (auto* health = view->GetComponent<Health>(); health && health->GetHealth() > 0) {
            // Leaving 1 makes the next hit the last: 3 drops to 1, and TakeDamage then ends the
            // enemy in the usual way under the killer's name. The view is already credited, so a
            // report from this death books nothing more.
            health->CurrentHealth = 1;
            health->TakeDamage(killer);
        }
}

void CoopMatch::Update() {
    if (!Live() || releases_.empty()) return;
    const double now = engine::Time::realtimeSinceStartup();
    net::RoomClient* c = Client();
    std::erase_if(releases_, [&](const PendingRelease& r) {
        if (r.at > now) return false;
        // Only the master may send the destroy. A due entry leaves the list either way, so a
        // device that is no longer master does not keep it.
        if (c && c->IsMaster()) c->Destroy(r.view);
        return true;
    });
}

void CoopMatch::OnDisconnected(net::DisconnectCause cause) {
    // A connection left open after a co-op game must not stop a single-player stage.
    if (!Live()) return;
    Log::Error("[CoopMatch] connection lost: {}", net::ToString(cause));
    ShowDisconnected();
}

void CoopMatch::StartPartnerCheck() {
    if (!Live()) return;
    // Cancelled first so that starting the check again restarts the delay and does not leave two
    // checks running.
    CancelInvoke(&CoopMatch::PartnerCheck);
    InvokeRepeating(&CoopMatch::PartnerCheck, kPartnerCheckDelay, kPartnerCheckPeriod);
}

void CoopMatch::PartnerCheck() {
    const net::RoomClient* c = Client();
    // A room with one player left means the partner is gone; with two the check passes and runs
    // again a second later.
    if (!c || !c->InRoom() || c->players().size() <= 1) ShowDisconnected();
}

void CoopMatch::ShowDisconnected() {
    if (!Live() || disconnectedShown) return;
    // A lost connection, the partner check and the partner's own call can all lead here, sometimes
    // together; the flag lets the first one through and stops the rest.
    disconnectedShown = true;
    CancelInvoke(&CoopMatch::PartnerCheck);
    if (GameManager* m = match()) m->ConnectionLost();
}

void DisconnectedPopup::OkButtonTap() {
    if (NetGameManager* m = Net()) m->LeaveRoom();
    // The popup paused the game; the menu must not inherit a stopped clock.
    engine::Time::timeScale = 1;
    // Switched off before the menu loads, so Live() turns false and a late disconnect no longer
    // brings up the popup.
    PlayerProfile::isLiveMode = false;
    engine::SceneManager::LoadScene(0);
}

}  // namespace vexmoor
