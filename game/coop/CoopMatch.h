#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "net/RoomClient.h"

namespace engine {
class Text;
}

namespace vexmoor {

class GameManager;
class Health;
class NetworkView;
struct ReceivedCall;

// The battle scene's side of co-op: it fills the match's co-op hooks, is the battle controller's network
// view, makes and follows the network tanks, books kill credits, counts the end-of-stage votes and handles
// a lost partner or connection. Outside live mode it does nothing.
class CoopMatch : public engine::Component, public net::RoomListener {
public:
    static inline engine::Ref<CoopMatch> instance;

    static constexpr std::int32_t kBattleViewId = 2;  // the battle controller, a scene view
    static constexpr const char* kPlayerTankPrefab = "Player_Tank_Test";
    static constexpr float kPartnerCheckDelay = 5;  // seconds after the own tank starts
    static constexpr float kPartnerCheckPeriod = 1;
    static constexpr float kEnemyViewRelease = 2;  // a dead enemy's view waits this long for kill reports
    static constexpr int kVotesNeeded = 2;
    static constexpr float kPingPeriod = 1;

    enum class Vote { Restart, Next };

    // Per run: the enemies of this room by view id (their tags), the views already credited with a kill
    // (first report wins) and the votes of the current stage end by sender.
    std::map<std::int32_t, std::string> stageEnemies;
    std::set<std::int32_t> creditedViews;
    std::set<std::int32_t> restartVotes, nextVotes;
    bool disconnectedShown = false;

    // The drop the master placed last: on show until someone collects it (its expiry does not count,
    // so the partner's late collection still lands).
    bool dropPlaced = false;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // This device's players and roles.
    bool Live() const;
    bool IsMaster() const;
    std::int32_t LocalNumber() const;
    std::string LocalName() const;
    std::string NameOf(std::int32_t player) const;

    // The match's hooks.
    engine::GameObject* InstantiatePlayer(engine::Vector3 at);
    engine::GameObject* InstantiateEnemy(const std::string& prefab, engine::Vector3 at);
    void SendLevelCompleted(bool cleared);
    void EnemyDestroyed(Health& enemy);
    void SendKillCredit(Health& enemy);
    void SendVote(Vote vote);
    void SendGameDisconnected();
    void SendActivatePowerUp(engine::Vector3 location, int powerUpId);
    void SendCollectPowerUpBy(const std::string& collector);
    void ActivatePowerUp(const ReceivedCall& call);
    void CollectPowerUpBy(const ReceivedCall& call);

    // Calls about the network tanks and the room.
    void KillCredit(const ReceivedCall& call);
    void OnNetworkInstantiate(const net::Instantiate& made);
    void OnNetworkDestroy(const net::Destroy& gone);
    void OnDisconnected(net::DisconnectCause cause) override;
    void StartPartnerCheck();
    void PartnerCheck();
    void ShowDisconnected();
    void ClearStageEnd();
    // The co-op info panels: this device's player on the first, the partner on the second.
    void UpdatePlayeInfo();
    void UpadteFPS();  // the region and ping line
    void OnPlayerPropertiesChanged(const net::RoomPlayer& target, const net::Table& changes) override;

    // Whether `view` is an enemy of this room's run made by the master.
    bool IsStageEnemy(std::int32_t view) const { return stageEnemies.contains(view); }

private:
    void RegisterBattleCalls(NetworkView& view);
    void InstallHooks();
    void OnVote(Vote vote, std::int32_t sender);
    GameManager* match() const;

    struct PendingRelease {
        std::int32_t view;
        double at;
    };
    std::vector<PendingRelease> releases_;
    bool live_ = false;
    bool listening_ = false;
};

// The battle scene's popup when the co-op game cannot go on; its one button returns to the menu.
class DisconnectedPopup : public engine::Component {
public:
    void OkButtonTap();
};

// One player's panel on the co-op level end screen; the level end screen fills it.
class MultiplayerUserEndScreen : public engine::Component {
public:
    static inline engine::Ref<MultiplayerUserEndScreen> instance;
    engine::Ref<engine::Text> PlayerName;
    std::array<engine::Ref<engine::GameObject>, 3> Badges;
    engine::Ref<engine::GameObject> GruntRef, RunnerRef, SlyRef, BrawlerRef;
    engine::Ref<engine::Text> ScoreCompleted;
    int PlayerScore = 0;
    std::vector<engine::Ref<engine::GameObject>> EnemyTankScore;
    engine::Ref<engine::GameObject> GruntScore, RunnerScore, SlyScore, BrawlerScore;
    engine::Ref<engine::Text> Bonus;
    void Awake() override { instance = this; }
};

}  // namespace vexmoor
