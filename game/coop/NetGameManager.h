#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/coop/NetworkPlayerInfo.h"
#include "game/coop/PlayerProperties.h"
#include "net/RoomClient.h"

namespace vexmoor {

// The one place that reads and writes the shared co-op state: each member's player properties (lives,
// kill counts, stars, carried score, spawn slot, name, avatar) and this client's live-enemy entry. It owns
// nothing of the connection itself: that is the RoomService's client, which it drives.
//
// What another client wrote is not trusted: every reader reads through the property table
// (game/coop/PlayerProperties.h), which clamps to the range the game itself can produce, and this client
// writes only its own member's properties (the master also writes "pos" once, at Play).
class NetGameManager : public engine::Component, public net::RoomListener {
public:
    using Player = net::RoomPlayer;

    static inline engine::Ref<NetGameManager> Instance;

    // The property keys; their kinds, ranges and defaults are in game/coop/PlayerProperties.h.
    static constexpr const char* NAME = props::Name.key;
    static constexpr const char* LEVEL = props::Level.key;
    static constexpr const char* LIVE = props::Live.key;
    static constexpr const char* AVATAR = props::Avatar.key;
    static constexpr const char* SCORE = props::Score.key;
    static constexpr const char* AIINSCENE = props::AIInScene.key;
    static constexpr const char* SMALL_AI_COUNT = props::SmallKills.key;
    static constexpr const char* FAST_AI_COUNT = props::FastKills.key;
    static constexpr const char* BIG_AI_COUNT = props::BigKills.key;
    static constexpr const char* ARMORED_AI_COUNT = props::ArmoredKills.key;
    static constexpr const char* PREVIOUS_SCORE = props::PreviousScore.key;
    static constexpr const char* POS_INDEX = props::PosIndex.key;
    static constexpr const char* STAR = props::Star.key;

    static constexpr int kStartLives = 3;
    static constexpr int kMaxLives = kMaxCoopLives;
    static constexpr double kBackgroundTimeoutSeconds = 60;
    static constexpr std::size_t kMaxPendingObjects = 64;

    // The service only matches clients of the same version: change it only with the wire contract.
    std::string sAppVersion = "0.1";
    int iStreak = 0;

    void Awake() override;
    void OnDestroy() override;

    // The connection.
    void Connect();
    void Disconnect();
    void LeaveRoom();
    void JoinedLobby() {}
    net::RoomClient* client() const;
    bool InRoom() const;
    bool IsMasterClient() const;
    // This client's member; outside a room, its properties as they wait for the next room (the pointer
    // lasts until the next call).
    const Player* LocalPlayer() const;
    const Player* FindPlayer(std::int32_t number) const;

    // Readers, through the property table: the default when the key is absent or of another kind, clamped
    // to what the game can produce.
    int playePosIndex(const Player& player) const;
    std::optional<std::string> playeName(const Player& player) const;
    std::optional<std::string> playeAvatar(const Player& player) const;
    int playeLive(const Player& player) const;
    int PlayerStar(const Player& player) const;
    int smallKillCount(const Player& player) const;
    int fastKillCount(const Player& player) const;
    int bigKillCount(const Player& player) const;
    int armoredKillCount(const Player& player) const;
    int getPreviousScore(const Player& player) const;
    int playeLevel(const Player& player) const;
    NetworkPlayerInfo GetPlayerProperties(const Player& player) const;
    int NumberOfActiveEnemyInSceneForRoom() const;

    // Writers: one property update each.
    void SetPlayePosIndex(const Player& player, int iPos);
    void updateLive(const Player& player, int iLive);
    void addPlayeLive(const Player& player);
    void AddLiveByPowerUp(const std::string& addLiveForPlayer);
    void UpdateKillCount(const Player& player, const std::string& tankType);
    static const char* getKeyByType(const std::string& tankType);
    void reSetKillStreak() { iStreak = 0; }
    void updateKillStreak(const Player& player);
    void updatePreviousScore(const Player& player);
    void InitPlayerProperties(const Player& player);
    void ReSetSessionData(const Player& player);
    void ReSetLevelData(const Player& player);
    void UpdateAIInSceneForRoom(int iValues);
    void DeletedAIInSceneForRoom();
    void DeletedAIInRoom();

    // Room service callbacks: joining the lobby, and routing calls, the state stream and network-made
    // objects to the scene.
    void OnConnectedToMaster() override;
    void OnRemoteCall(const net::RemoteCall& call) override;
    void OnState(const net::State& state) override;
    void OnInstantiate(const net::Instantiate& made) override;
    void OnDestroy(const net::Destroy& gone) override;
    void OnLeftRoom() override { pending_.clear(); }
    // The battle scene makes the copies of the partner's objects (the lobby has none to make).
    [[nodiscard]] static std::function<void(const net::Instantiate&)>& onInstantiate();
    [[nodiscard]] static std::function<void(const net::Destroy&)>& onNetworkDestroy();
    // The battle scene is ready: the objects made while it loaded are copied now.
    void DeliverPendingInstantiates();

    // The stars a streak earns in a stage of `totalTanks` enemies.
    static int StarsForStreak(int streak, int totalTanks);
    // Campaign stages a co-op game may play: 1 .. roster count - 1.
    static int HighestCoopStage();

private:
    static const PlayerProperty* KillProperty(const std::string& tankType);
    void Write(const Player& player, const net::Table& changes);
    static net::Table LevelResets();
    static net::Table SessionResets();
    bool registered_ = false;
    // Objects made before the battle scene was ready to copy them, handed over once it is.
    std::vector<net::Instantiate> pending_;
    mutable Player localOutside_;
};

}  // namespace vexmoor
