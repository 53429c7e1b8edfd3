/*
 * Stands between the game and the client held by RoomService: room events go out to the network
 * views and the battle's hooks, and each player's counters are kept as shared properties. Getters
 * read the property table of the Player they are given; setters work out a table of changes and
 * pass it to Write, which picks the local or the remote route. The client can be absent, so it is
 * looked up on each use and checked. Objects announced before the battle has set its hook wait in
 * `pending_` until DeliverPendingInstantiates.
 */
#include "game/coop/NetGameManager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Objects.h"
#include "game/battlefield/TankLevelManager.h"
#include "game/coop/NetworkView.h"
#include "game/coop/RoomService.h"
#include "game/match/GameManager.h"
#include "game/match/MasterTracker.h"
#include "game/progress/PlayerProfile.h"

namespace vexmoor {

using engine::Log;

namespace {

// Star thresholds as shares of the stage's enemies: more kills in a row than the share earns the star.
constexpr float kThreeStarShare = 0.4f, kTwoStarShare = 0.3f, kOneStarShare = 0.2f;

}  // namespace

void NetGameManager::Awake() {
    // The object survives scene loads and its scene can be entered again: the first one stays.
    if (Instance && Instance != this) {
        // Returning here keeps the duplicate from being added as a listener. Its OnDestroy leaves
        // `Instance` alone, since that still points to the first object.
        engine::Destroy(gameObject());
        return;
    }
    Instance = this;
    engine::DontDestroyOnLoad(gameObject());
    RoomService::Ensure().AddListener(this);
    registered_ = true;
}

void NetGameManager::OnDestroy() {
    // RoomService may be gone already when this object ends, so it is checked before the listener
    // is removed.
    if (registered_ && RoomService::instance) RoomService::instance->RemoveListener(this);
    if (Instance == this) Instance = nullptr;
}

net::RoomClient* NetGameManager::client() const {
    return RoomService::instance ? RoomService::instance->client() : nullptr;
}

bool NetGameManager::InRoom() const {
    const net::RoomClient* c = client();
    return c && c->InRoom();
}

bool NetGameManager::IsMasterClient() const {
    const net::RoomClient* c = client();
    return c && c->IsMaster();
}

const NetGameManager::Player* NetGameManager::FindPlayer(std::int32_t number) const {
    const net::RoomClient* c = client();
    return c ? c->FindPlayer(number) : nullptr;
}

// In a room this is the client's own entry for the player. Outside one it points to
// `localOutside_`, which the next such call overwrites, so use the result at once and do not keep
// it.
const NetGameManager::Player* NetGameManager::LocalPlayer() const {
    const net::RoomClient* c = client();
    if (!c) return nullptr;
    if (c->InRoom()) return c->FindPlayer(c->localNumber());
    // Outside a room this client's properties wait to be brought into the next one.
    localOutside_ = {c->localNumber(), c->localProperties()};
    return &localOutside_;
}

void NetGameManager::Connect() {
    net::RoomClient* c = client();
    // Only a missing or fully disconnected client starts a new connection. A call made while one
    // is connecting or closing does nothing, so a reconnect has to wait for the Disconnected state
    // first.
    if (c && c->state() != net::ClientState::Disconnected) return;
    RoomService::Ensure().Connect(sAppVersion);
}

void NetGameManager::Disconnect() {
    if (net::RoomClient* c = client()) {
        if (c->InRoom()) c->LeaveRoom();
        c->Disconnect();
    }
}

void NetGameManager::LeaveRoom() {
    if (net::RoomClient* c = client(); c && c->InRoom()) c->LeaveRoom();
}

void NetGameManager::OnConnectedToMaster() {
    if (net::RoomClient* c = client()) c->JoinLobby();
}

void NetGameManager::OnRemoteCall(const net::RemoteCall& call) { NetworkView::Dispatch(call); }

void NetGameManager::OnState(const net::State& state) { NetworkView::DispatchState(state); }

// With the battle's hook set, the object is made at once. Without it, live mode decides: the lobby
// turns that on before loading the stage, so objects announced during the load are held. Once
// kMaxPendingObjects are waiting, further ones are logged and dropped.
void NetGameManager::OnInstantiate(const net::Instantiate& made) {
    if (const auto& make = onInstantiate())
        make(made);
    else if (PlayerProfile::isLiveMode && pending_.size() < kMaxPendingObjects)
        pending_.push_back(made);
    else
        Log::Debug("[NetGameManager] {} (view {}) made outside a battle; ignored", made.prefab, made.view);
}

void NetGameManager::DeliverPendingInstantiates() {
    // The queue is taken out before the hook runs, so an object queued during delivery cannot
    // disturb the loop. If no hook is set by now, the waiting objects are discarded.
    auto pending = std::move(pending_);
    pending_.clear();
    const auto& make = onInstantiate();
    if (!make) return;
    for (const net::Instantiate& made : pending)
        make(made);
}

// This overload receives the room's notice that a networked object is gone; it is not the
// component's own end. Without a hook the notice is ignored.
void NetGameManager::OnDestroy(const net::Destroy& gone) {
    if (const auto& destroy = onNetworkDestroy()) destroy(gone);
}

int NetGameManager::HighestCoopStage() {
    const auto all = TankLevelManager::AllTankLevels();
    const int n = all ? static_cast<int>(all->size()) : 0;
    // With 30 levels the highest stage is 29; with no levels, or just one, it is 1, so callers can
    // clamp to a range starting at 1.
    return std::max(1, n - 1);
}

int NetGameManager::playePosIndex(const Player& p) const { return ReadInt(p.properties, props::PosIndex); }
std::optional<std::string> NetGameManager::playeName(const Player& p) const {
    return ReadString(p.properties, props::Name);
}
std::optional<std::string> NetGameManager::playeAvatar(const Player& p) const {
    return ReadString(p.properties, props::Avatar);
}
int NetGameManager::playeLive(const Player& p) const { return ReadInt(p.properties, props::Live); }
int NetGameManager::PlayerStar(const Player& p) const { return ReadInt(p.properties, props::Star); }
int NetGameManager::smallKillCount(const Player& p) const { return ReadInt(p.properties, props::SmallKills); }
int NetGameManager::fastKillCount(const Player& p) const { return ReadInt(p.properties, props::FastKills); }
int NetGameManager::bigKillCount(const Player& p) const { return ReadInt(p.properties, props::BigKills); }
int NetGameManager::armoredKillCount(const Player& p) const {
    return ReadInt(p.properties, props::ArmoredKills);
}
int NetGameManager::getPreviousScore(const Player& p) const {
    return ReadInt(p.properties, props::PreviousScore);
}
int NetGameManager::playeLevel(const Player& p) const { return ReadInt(p.properties, props::Level); }

NetworkPlayerInfo NetGameManager::GetPlayerProperties(const Player& p) const {
    NetworkPlayerInfo info;
    info.name = playeName(p);
    // A player who has not shared a level keeps the initial value of NetworkPlayerInfo instead of
    // what ReadInt gives for a missing key.
    if (p.properties.contains(LEVEL)) info.level = playeLevel(p);
    info.live = playeLive(p);
    info.avatar = playeAvatar(p);
    info.score = ReadInt(p.properties, props::Score);
    info.aiInScene = ReadInt(p.properties, props::AIInScene);
    info.SmallAICount = smallKillCount(p);
    info.FastAICount = fastKillCount(p);
    info.BigAICount = bigKillCount(p);
    info.ArmoredAICount = armoredKillCount(p);
    info.PreviousScore = getPreviousScore(p);
    info.star = PlayerStar(p);
    return info;
}

int NetGameManager::NumberOfActiveEnemyInSceneForRoom() const {
    const net::RoomClient* c = client();
    if (!c) return 0;
    // The table is reached through a non-const client, hence the cast. Looking up with find, not
    // with [], keeps this read from adding the key.
    auto& room = const_cast<net::RoomClient*>(c)->roomProperties();
    auto it = room.find(AIINSCENE);
    if (it == room.end()) return 0;
    // A value stored under another type gives null here and counts as 0.
    const std::int32_t* v = it->second.get<std::int32_t>();
    return v ? *v : 0;
}

void NetGameManager::Write(const Player& player, const net::Table& changes) {
    if (changes.empty()) return;  // nothing to tell anyone
    net::RoomClient* c = client();
    if (!c) return;
    // Outside a room there is no member to address, so the changes go to this client's own
    // properties whichever player was passed, and are brought into the next room. In a room,
    // another member is addressed by number.
    if (!c->InRoom() || player.number == c->localNumber())
        c->SetLocalPlayerProperties(changes);
    else
        c->SetPlayerProperties(player.number, changes);
}

void NetGameManager::SetPlayePosIndex(const Player& player, int iPos) { Write(player, {{POS_INDEX, iPos}}); }

void NetGameManager::updateLive(const Player& player, int iLive) { Write(player, {{LIVE, iLive}}); }

void NetGameManager::addPlayeLive(const Player& player) {
    // A missing counter becomes 1. Otherwise the sum starts from the table inside `player`, so
    // pass a current entry: a copy taken before an earlier write would count from the old value.
    const bool has = player.properties.contains(LIVE);
    Write(player, {{LIVE, has ? playeLive(player) + 1 : 1}});
}

void NetGameManager::AddLiveByPowerUp(const std::string& addLiveForPlayer) {
    // Each device writes only its own lives: the partner's device raises the partner's when it collects.
    const Player* local = LocalPlayer();
    // The name is optional, and an absent one equals no string, so a player without a name gains
    // nothing.
    if (local && playeName(*local) == addLiveForPlayer) addPlayeLive(*local);
}

// The match is exact, including case. An unknown type gives null, on which UpdateKillCount writes
// nothing and getKeyByType returns null.
const PlayerProperty* NetGameManager::KillProperty(const std::string& tankType) {
    if (tankType == "Small") return &props::SmallKills;
    if (tankType == "Fast") return &props::FastKills;
    if (tankType == "Big") return &props::BigKills;
    if (tankType == "Armored") return &props::ArmoredKills;
    return nullptr;
}

const char* NetGameManager::getKeyByType(const std::string& tankType) {
    const PlayerProperty* property = KillProperty(tankType);
    return property ? property->key : nullptr;
}

void NetGameManager::UpdateKillCount(const Player& player, const std::string& tankType) {
    const PlayerProperty* property = KillProperty(tankType);
    if (!property) return;
    const bool has = player.properties.contains(property->key);
    Write(player, {{property->key, has ? ReadInt(player.properties, *property) + 1 : 1}});
}

// Thresholds are cut to whole numbers and must be exceeded, and the highest is tested first. For
// 12 tanks they are 4, 3 and 2 (from 4.8, 3.6 and 2.4): a streak of 5 earns three stars, 4 earns
// two, 3 earns one and 2 earns none.
int NetGameManager::StarsForStreak(int streak, int totalTanks) {
    const auto threshold = [&](float share) {
        return static_cast<int>(std::trunc(static_cast<float>(totalTanks) * share));
    };
    if (streak > threshold(kThreeStarShare)) return 3;
    if (streak > threshold(kTwoStarShare)) return 2;
    if (streak > threshold(kOneStarShare)) return 1;
    return 0;
}

void NetGameManager::updateKillStreak(const Player& player) {
    // The streak is this manager's single count, not one per player: each call raises it,
    // whichever player is passed.
    ++iStreak;
    // A running match knows its own stage; the tracker's number stands in when there is none.
    const int stage =
        GameManager::instance ? GameManager::instance->CurrentLevel : MasterTracker::LevelNumber;
    int total = 0;
    if (auto level = TankLevelManager::GetLevelById(std::to_string(stage))) {
        try {
            total = level->TotalTanksInLevel();
        } catch (const std::exception& e) {
            Log::Error("[NetGameManager] stage {} roster: {}", stage, e.what());
        }
    }
    // No star reached: "st" keeps its value, and an empty update would tell no one anything.
    if (const int stars = StarsForStreak(iStreak, total); stars > 0) Write(player, {{STAR, stars}});
}

void NetGameManager::updatePreviousScore(const Player& player) {
    const MasterTracker* w = MasterTracker::instance.get();
    if (!w) {
        Log::Error("[NetGameManager] no MasterTracker for the points worth; carried score unchanged");
        return;
    }
    // Call this before ReSetLevelData, which zeroes the kill counts it reads; a second call
    // without that reset would add the same kills again. With 500 carried, two Small kills at 100
    // and one Armored at 400, the new value is 500 + 200 + 400 = 1100.
    const int carried = getPreviousScore(player) + smallKillCount(player) * w->smallTankPointsWorth() +
                        bigKillCount(player) * w->bigTankPointsWorth() +
                        fastKillCount(player) * w->fastTankPointsWorth() +
                        armoredKillCount(player) * w->armoredTankPointsWorth();
    Write(player, {{PREVIOUS_SCORE, carried}});
}

// The three resets nest: a new stage zeroes the stage's counters, a new session also the lives and the
// scores, a new member also says who it is and where it sits.
net::Table NetGameManager::LevelResets() {
    // AIINSCENE is also the key of a room property. This zeroes the player's value; the room's has
    // its own calls further down.
    return {{AIINSCENE, 0},    {SMALL_AI_COUNT, 0},   {FAST_AI_COUNT, 0},
            {BIG_AI_COUNT, 0}, {ARMORED_AI_COUNT, 0}, {STAR, 0}};
}

net::Table NetGameManager::SessionResets() {
    net::Table t = LevelResets();
    t.insert({{LIVE, kStartLives}, {SCORE, 0}, {PREVIOUS_SCORE, 0}});
    return t;
}

// The lobby calls this on joining, usually outside a room, so the values travel with the player
// into the next one. Seat 0 is provisional: the master assigns the real seats when starting the
// game, and takes the lowest LEVEL among the members as the stage.
void NetGameManager::InitPlayerProperties(const Player& player) {
    net::Table t = SessionResets();
    t.insert({{POS_INDEX, 0},
              {NAME, PlayerProfile::PlayerName().value_or("")},
              {LEVEL, PlayerProfile::StageNumber()},
              {AVATAR, PlayerProfile::PlayerAvatar().value_or("")}});
    Write(player, t);
}

void NetGameManager::ReSetSessionData(const Player& player) { Write(player, SessionResets()); }

void NetGameManager::ReSetLevelData(const Player& player) {
    try {
        Write(player, LevelResets());
    } catch (const std::exception& e) {
        Log::Error("[NetGameManager] ReSetLevelData: {}", e.what());
    }
}

// `iValues` is a change, not a new total: 3 with -1 becomes 2. If the room has no count yet, or
// one of another type, the change itself becomes the count.
void NetGameManager::UpdateAIInSceneForRoom(int iValues) {
    net::RoomClient* c = client();
    if (!c) return;
    auto& room = c->roomProperties();
    auto it = room.find(AIINSCENE);
    const std::int32_t* current = it == room.end() ? nullptr : it->second.get<std::int32_t>();
    room[AIINSCENE] = current ? *current + iValues : iValues;
}

void NetGameManager::DeletedAIInSceneForRoom() {
    // The key is set to 0 rather than removed, so a later change adds up from 0.
    if (net::RoomClient* c = client()) c->roomProperties()[AIINSCENE] = 0;
}

void NetGameManager::DeletedAIInRoom() { DeletedAIInSceneForRoom(); }

}  // namespace vexmoor
