#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/coop/RemoteCalls.h"
#include "net/RoomClient.h"

namespace engine {
class Text;
}

namespace vexmoor {

class NetworkView;

// The co-op lobby screen: connects, finds a partner of similar campaign progress (a narrow window of
// stages first, then any stage, then a room of its own after 5 s), shows both players and lets the
// room's master start the game.
class MyLobbyScript : public engine::Component, public net::RoomListener {
public:
    static constexpr const char* kLobbyName = "myLobby";
    static constexpr const char* kStageProperty = "C0";
    static constexpr const char* kSceneInit = calls::InGameSceneInit.name;
    static constexpr const char* kWaitingText = "Waiting for Other player to start...";
    static constexpr const char* kCoopText = "Co-op Multiplayer";
    static constexpr std::int32_t kLobbyViewId = 1;  // a scene view: the same object on every client
    static constexpr int kNarrowWindow = 6;
    static constexpr float kConnectingPeriod = 0.2f;
    static constexpr float kRoomPanelPeriod = 1.0f;
    static constexpr float kCreateRoomDelay = 5.0f;
    static constexpr int kConnectTries = 4;            // connection attempts before the popup
    static constexpr float kKeepLookingPeriod = 3.0f;  // alone in a room, how often to look for an older one
    static constexpr float kRejoinDelay = 2.0f;
    static constexpr float kRefreshButtonDelay = 10.0f;
    static constexpr float kSpeedStep = 0.1f;
    static constexpr int kLobbyFrameRate = 60;

    engine::Ref<engine::Text> lbl_SpeedFactor;
    engine::Ref<engine::GameObject> m_IncSpeedButton, m_DecSpeedButton;
    bool isMatchMakingOpen = true;
    bool isPrivateMatch = false;
    engine::Ref<engine::GameObject> m_DisconnectedPopup, m_OkayButton, m_ReConnectButton;
    engine::Ref<engine::Text> lbl_GameMode;
    engine::Ref<engine::GameObject> m_RefreshButton, m_PlayButton;
    engine::Ref<engine::Text> lbl_WaitionOtherPlay;
    std::string m_AvatarOnLobby = "AvatarOnLobby";  // the avatar template
    engine::Ref<engine::GameObject> PlayerPos, OppPos;
    engine::Ref<engine::Text> lbl_ConnectedRegion;
    std::string UserId, pName;
    std::vector<std::string> listConnecting{"connecting", "connecting.", "connecting..", "connecting..."};
    int iIndex = 0;
    std::vector<engine::Ref<engine::GameObject>> listAvatar;
    int iLastPlayrCount = 0;
    bool isBackButtonTap = false;
    std::uint8_t expectedMaxPlayers = 2;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Buttons.
    void IncSpeedButton();
    void DecSpeedButton();
    void RefreshButtonTap();
    void BackButtonTap();
    void PlayButtonTap();
    void ClosedButtonTap();
    void ReConnectButtonTap();

    // Timed calls.
    void UpDateConnectionMsg();
    void UpdateRoomPlayerUI();
    void CallCreatRoom();
    void JoinedLobby();
    void KeepLooking();
    void ConnectAgain();

    void JoinRandomRoom();
    // The filter of a random join: the narrow window around `stage` or the whole campaign of `levels`.
    static std::string MatchFilter(bool narrow, int stage, int levels);
    // Remote call: the master started the game at `iLevel`.
    void InGameSceneInit(int iLevel);

    // Room service callbacks.
    void OnConnectedToMaster() override;
    void OnJoinedLobby() override;
    void OnJoinRandomFailed(net::ErrorCode code, const std::string& message) override;
    void OnJoinedRoom() override;
    void OnRoomFound(const std::string& name) override;
    void OnLeftRoom() override;
    void OnJoinRoomFailed(net::ErrorCode code, const std::string& message) override;
    void OnDisconnected(net::DisconnectCause cause) override;

private:
    engine::Routine ShowRefreshButton(float delay);
    engine::Routine DisconnectAndConnect();
    void ShowSpeedFactor();
    void StartCoopStage(int stage);
    void ClearAvatars();
    engine::Ref<NetworkView> view_;
    bool listening_ = false;
    bool startingStage_ = false;  // the scene is left for a co-op stage, in the room
    int connectTries_ = 0;        // failed connection attempts in a row
    std::string movingTo_;        // an older room found while waiting alone: joined once this one is left
    std::string SearchFilter() const;
};

// A minimal lobby controller: back does nothing, play opens the battle scene.
class LobbyMamagerScript : public engine::Component {
public:
    engine::Ref<engine::GameObject> m_PlayerPos, m_OppPos, m_BackButton, m_PlayButton;
    void Start() override;
};

}  // namespace vexmoor
