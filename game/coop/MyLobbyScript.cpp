#include "game/coop/MyLobbyScript.h"

#include <algorithm>
#include <utility>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Objects.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/battlefield/TankLevelManager.h"
#include "game/campaign/ChapterManager.h"
#include "game/coop/AvatarOnLobby.h"
#include "game/coop/NetGameManager.h"
#include "game/coop/NetworkView.h"
#include "game/coop/RoomService.h"
#include "game/match/MasterTracker.h"
#include "game/match/StateManager.h"
#include "game/progress/PlayerProfile.h"
#include "game/scenes/TankScene.h"

namespace vexmoor {

using engine::Log;

namespace {

constexpr const char* kMenuScene = "Menu";

void SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
    if (object) object->SetActive(active);
}

void SetActive(const engine::Ref<engine::Text>& text, bool active) {
    if (text) text->gameObject().SetActive(active);
}

net::RoomClient* Client() {
    NetGameManager* m = NetGameManager::Instance.get();
    return m ? m->client() : nullptr;
}

}  // namespace

void MyLobbyScript::Awake() {
    // Co-op plays the campaign: its stage count caps the stage and bounds the search window, whichever
    // screen (or preview) came before.
    TankLevelManager::UseCampaign();
    if (!NetGameManager::Instance)
        engine::SceneManager::GetActiveScene()
            .CreateGameObject("NetGameManager")
            .AddComponent<NetGameManager>();
    RoomService::Ensure().AddListener(this);
    listening_ = true;
    view_ = GetComponent<NetworkView>();
    if (!view_) view_ = &gameObject().AddComponent<NetworkView>();
    view_->SetViewId(kLobbyViewId);
    // Only the room's master starts the game (the call's entry refuses anyone else).
    view_->On(calls::InGameSceneInit,
              [this](const ReceivedCall& call) { InGameSceneInit(call.args.Int(0)); });
}

void MyLobbyScript::OnDestroy() {
    if (listening_ && RoomService::instance) RoomService::instance->RemoveListener(this);
    listening_ = false;
    // Leaving the lobby any other way than into a co-op stage gives up the seat at once, so the next
    // player is not matched with someone who has gone.
    if (!startingStage_)
        if (NetGameManager* m = NetGameManager::Instance.get()) m->Disconnect();
}

void MyLobbyScript::Start() {
    engine::Time::timeScale = 1;
    isBackButtonTap = false;
    ShowSpeedFactor();
    // The engine already paces frames at kLobbyFrameRate.
    if (NetGameManager* m = NetGameManager::Instance.get()) m->LeaveRoom();
    SetActive(m_PlayButton, false);
    SetActive(m_RefreshButton, false);
    SetActive(lbl_WaitionOtherPlay, false);
    PlayerProfile::isLiveMode = false;
    if (lbl_GameMode) lbl_GameMode->text = "Connection...";
    InvokeRepeating(&MyLobbyScript::UpDateConnectionMsg, kConnectingPeriod, kConnectingPeriod);
    if (NetGameManager* m = NetGameManager::Instance.get()) m->Connect();
    // Already connected (back from a stage): carry on as if the lobby had just been joined.
    if (const net::RoomClient* c = Client(); c && c->state() == net::ClientState::InLobby) JoinedLobby();
}

void MyLobbyScript::Update() {
    const net::RoomClient* c = Client();
    if (lbl_ConnectedRegion && c)
        lbl_ConnectedRegion->text = "Region : " + c->region() + " \n Ping : " + std::to_string(c->ping());
}

void MyLobbyScript::ShowSpeedFactor() {
    if (lbl_SpeedFactor)
        lbl_SpeedFactor->text = fmt::format("Speed Factor : {:.2f}", PlayerProfile::fSpeedFactor);
}

void MyLobbyScript::IncSpeedButton() {
    PlayerProfile::fSpeedFactor += kSpeedStep;
    ShowSpeedFactor();
}

void MyLobbyScript::DecSpeedButton() {
    PlayerProfile::fSpeedFactor -= kSpeedStep;
    ShowSpeedFactor();
}

void MyLobbyScript::UpDateConnectionMsg() {
    if (listConnecting.empty()) return;
    iIndex = (iIndex + 1) % static_cast<int>(listConnecting.size());
    if (lbl_GameMode) lbl_GameMode->text = listConnecting[static_cast<std::size_t>(iIndex)];
}

void MyLobbyScript::OnConnectedToMaster() {
    connectTries_ = 0;
    // NetGameManager asks to join the default lobby on this same callback; a second request would only be
    // answered twice and start matchmaking twice.
    if (!NetGameManager::Instance)
        if (net::RoomClient* c = Client()) c->JoinLobby();
}

void MyLobbyScript::OnJoinedLobby() { JoinedLobby(); }

void MyLobbyScript::JoinedLobby() {
    if (NetGameManager* m = NetGameManager::Instance.get())
        if (const auto* local = m->LocalPlayer()) m->InitPlayerProperties(*local);
    if (!isPrivateMatch) JoinRandomRoom();
}

std::string MyLobbyScript::MatchFilter(bool narrow, int stage, int levels) {
    int low = 0, high = levels;
    if (narrow) {
        low = std::max(stage - kNarrowWindow, 0);
        high = std::min(stage + kNarrowWindow, levels);
    }
    return fmt::format("C0 > {} AND C0 < {}", low, high);
}

std::string MyLobbyScript::SearchFilter() const {
    const auto all = TankLevelManager::AllTankLevels();
    const int levels = all ? static_cast<int>(all->size()) : 0;
    return MatchFilter(isMatchMakingOpen, PlayerProfile::StageNumber(), levels);
}

void MyLobbyScript::JoinRandomRoom() {
    net::RoomClient* c = Client();
    if (!c) return;
    c->JoinRandomRoom(kLobbyName, net::LobbyKind::SqlFilter, SearchFilter(), expectedMaxPlayers);
}

void MyLobbyScript::OnJoinRandomFailed(net::ErrorCode code, const std::string& message) {
    Log::Info("[MyLobbyScript] random join failed: {} {}", net::ToString(code), message);
    if (isMatchMakingOpen) {
        isMatchMakingOpen = false;
        JoinRandomRoom();
    } else {
        Invoke(&MyLobbyScript::CallCreatRoom, kCreateRoomDelay);
    }
}

void MyLobbyScript::CallCreatRoom() {
    CancelInvoke(&MyLobbyScript::CallCreatRoom);
    net::RoomClient* c = Client();
    if (!c) return;
    net::RoomOptions options;
    options.maxPlayers = expectedMaxPlayers;
    options.properties = net::Table{{kStageProperty, std::int32_t{PlayerProfile::StageNumber()}}};
    options.lobbyProperties = {kStageProperty};
    options.lobby = kLobbyName;
    options.lobbyKind = net::LobbyKind::SqlFilter;
    c->CreateRoom(options);
}

void MyLobbyScript::OnJoinedRoom() {
    CancelInvoke(&MyLobbyScript::CallCreatRoom);
    InvokeRepeating(&MyLobbyScript::UpdateRoomPlayerUI, 0, kRoomPanelPeriod);
    CancelInvoke(&MyLobbyScript::KeepLooking);
    InvokeRepeating(&MyLobbyScript::KeepLooking, kKeepLookingPeriod, kKeepLookingPeriod);
}

void MyLobbyScript::KeepLooking() {
    // Two players whose searches both failed each wait in a room of their own; the server answers only
    // with rooms older than ours, so only the later room's player moves.
    net::RoomClient* c = Client();
    if (!c || !c->InRoom() || c->players().size() != 1 || !c->isOpen() || !movingTo_.empty()) return;
    c->FindRoom(kLobbyName, net::LobbyKind::SqlFilter, SearchFilter(), expectedMaxPlayers);
}

void MyLobbyScript::OnRoomFound(const std::string& name) {
    net::RoomClient* c = Client();
    // Someone may have joined us meanwhile: then we stay.
    if (!c || !c->InRoom() || c->players().size() != 1 || name == c->roomName()) return;
    Log::Info("[MyLobbyScript] room {} is older than ours; moving there", name);
    movingTo_ = name;
    c->LeaveRoom();
}

void MyLobbyScript::OnLeftRoom() {
    if (movingTo_.empty()) return;
    const std::string target = std::exchange(movingTo_, {});
    if (net::RoomClient* c = Client()) c->JoinRoom(target);
}

void MyLobbyScript::OnJoinRoomFailed(net::ErrorCode code, const std::string& message) {
    // The older room filled or went while we moved: search again from the start.
    Log::Info("[MyLobbyScript] joining the older room failed: {} {}", net::ToString(code), message);
    JoinedLobby();
}

void MyLobbyScript::ClearAvatars() {
    for (const auto& avatar : listAvatar)
        if (avatar) engine::Destroy(*avatar);
    listAvatar.clear();
}

void MyLobbyScript::UpdateRoomPlayerUI() {
    net::RoomClient* c = Client();
    NetGameManager* m = NetGameManager::Instance.get();
    if (!c || !m) return;
    const auto& players = c->players();
    const int count = c->InRoom() ? static_cast<int>(players.size()) : 0;
    if (count != iLastPlayrCount) {
        iLastPlayrCount = count;
        SetActive(m_PlayButton, false);
        SetActive(lbl_WaitionOtherPlay, false);
        if (c->IsConnected()) {
            ClearAvatars();
            for (const net::RoomPlayer& player : players) {
                const NetworkPlayerInfo info = m->GetPlayerProperties(player);
                const bool local = player.number == c->localNumber();
                engine::GameObject* parent = (local ? PlayerPos : OppPos).get();
                engine::GameObject* avatar =
                    engine::Instantiate(m_AvatarOnLobby, parent ? &parent->transform() : nullptr);
                if (!avatar) continue;
                if (auto* shown = avatar->GetComponent<AvatarOnLobby>()) shown->UpdateUI(info, local);
                if (local) {
                    if (count == 2) {
                        SetActive(m_RefreshButton, false);
                        if (c->IsMaster()) {
                            SetActive(m_PlayButton, true);
                        } else {
                            SetActive(lbl_WaitionOtherPlay, true);
                            if (lbl_WaitionOtherPlay) lbl_WaitionOtherPlay->text = kWaitingText;
                        }
                    } else if (count == 1) {
                        SetActive(m_RefreshButton, true);
                    }
                }
                avatar->transform().SetLocalScale({1, 1, 1});
                avatar->transform().SetLocalPosition({0, 0, 0});
                listAvatar.emplace_back(avatar);
            }
        }
    }
    if (count > 0) {
        CancelInvoke(&MyLobbyScript::UpDateConnectionMsg);
        if (lbl_GameMode) lbl_GameMode->text = kCoopText;
    } else {
        if (lbl_GameMode) lbl_GameMode->text = "Connection";
        if (!IsInvoking(&MyLobbyScript::UpDateConnectionMsg))
            InvokeRepeating(&MyLobbyScript::UpDateConnectionMsg, kConnectingPeriod, kConnectingPeriod);
    }
}

void MyLobbyScript::RefreshButtonTap() {
    SetActive(m_RefreshButton, false);
    if (NetGameManager* m = NetGameManager::Instance.get(); m && m->InRoom()) {
        m->LeaveRoom();
        Invoke(&MyLobbyScript::JoinedLobby, kRejoinDelay);
    }
    StartCoroutine(ShowRefreshButton(kRefreshButtonDelay));
}

engine::Routine MyLobbyScript::ShowRefreshButton(float delay) {
    co_await engine::WaitForSeconds{delay};
    const net::RoomClient* c = Client();
    if (!c || !c->IsConnected())
        ReConnectButtonTap();
    else if (c->InRoom() && c->players().size() == 1)
        SetActive(m_RefreshButton, true);
}

void MyLobbyScript::StartCoopStage(int stage) {
    // A co-op stage is played like one picked from the level selection: the campaign position saved in the
    // profile stays as it is (a won stage still raises it through the stage end).
    StateManager::level_type = LevelTypes::Campaign;
    ChapterManager::EnterWithoutStart();  // entered without starting the chapter: it cannot complete yet
    MasterTracker::LevelNumber = stage;
    MasterTracker::PlayerLives = NetGameManager::kStartLives;
    MasterTracker::PlayerScore = 0;
    if (MasterTracker::instance) MasterTracker::instance->LoadedFromLevelSelection = true;
    PlayerProfile::isLiveMode = true;
    startingStage_ = true;
    engine::SceneManager::LoadScene(kTankSceneName);
}

void MyLobbyScript::PlayButtonTap() {
    net::RoomClient* c = Client();
    NetGameManager* m = NetGameManager::Instance.get();
    if (!c || !m || !c->IsMaster()) return;
    SetActive(m_PlayButton, false);
    int stage = NetGameManager::HighestCoopStage();
    const auto players = c->players();  // a copy: the writes below touch the members
    for (std::size_t iPos = 0; iPos < players.size(); ++iPos) {
        m->SetPlayePosIndex(players[iPos], static_cast<int>(iPos));
        stage = std::min(stage, m->playeLevel(players[iPos]));
    }
    // The game has started: nobody else may join the room or find it.
    c->SetRoomFlags(false, false);
    view_->RPC(calls::InGameSceneInit, {std::int32_t{stage}});
    StartCoopStage(stage);
}

void MyLobbyScript::InGameSceneInit(int iLevel) {
    StartCoopStage(std::clamp(iLevel, 1, NetGameManager::HighestCoopStage()));
}

void MyLobbyScript::BackButtonTap() {
    isBackButtonTap = true;
    if (net::RoomClient* c = Client(); c && c->IsConnected())
        if (NetGameManager* m = NetGameManager::Instance.get()) m->Disconnect();
    engine::SceneManager::LoadScene(kMenuScene);
}

void MyLobbyScript::OnDisconnected(net::DisconnectCause cause) {
    Log::Info("[MyLobbyScript] disconnected: {}", net::ToString(cause));
    iLastPlayrCount = 0;
    movingTo_.clear();
    if (isBackButtonTap) return;
    // A connection attempt whose handshake datagrams were lost is tried afresh (ENet's resends back off,
    // a new attempt starts quick again); only when every try fails does the player see the popup.
    if (cause == net::DisconnectCause::ConnectFailed && ++connectTries_ < kConnectTries) {
        Invoke(&MyLobbyScript::ConnectAgain, 0);  // not from inside the old client's own callback
        return;
    }
    connectTries_ = 0;
    SetActive(m_DisconnectedPopup, true);
    SetActive(m_OkayButton, true);
    SetActive(m_ReConnectButton, true);
}

void MyLobbyScript::ConnectAgain() {
    if (NetGameManager* m = NetGameManager::Instance.get()) m->Connect();
}

void MyLobbyScript::ClosedButtonTap() {
    SetActive(m_DisconnectedPopup, false);
    BackButtonTap();
}

void MyLobbyScript::ReConnectButtonTap() {
    SetActive(m_OkayButton, false);
    SetActive(m_ReConnectButton, false);
    StartCoroutine(DisconnectAndConnect());
}

engine::Routine MyLobbyScript::DisconnectAndConnect() {
    ClearAvatars();
    NetGameManager* m = NetGameManager::Instance.get();
    if (const net::RoomClient* c = Client(); m && c && c->state() != net::ClientState::Disconnected) {
        m->Disconnect();
        while (Client() && Client()->state() != net::ClientState::Disconnected)
            co_await engine::NextFrame{};
    }
    if (NetGameManager* again = NetGameManager::Instance.get()) again->Connect();
}

void LobbyMamagerScript::Start() {
    if (m_BackButton)
        if (auto* back = m_BackButton->GetComponent<engine::Button>()) back->onClick.AddListener([] {});
    if (m_PlayButton)
        if (auto* play = m_PlayButton->GetComponent<engine::Button>())
            play->onClick.AddListener([] { engine::SceneManager::LoadScene(1); });
}

}  // namespace vexmoor
