#include "game/match/GameManagerInitializer.h"

#include "engine/core/Log.h"
#include "engine/core/Objects.h"
#include "game/data/Util.h"
#include "game/match/GameConfig.h"
#include "game/match/PushNotifications.h"

namespace vexmoor {

void GameManagerInitializer::Awake() { engine::DontDestroyOnLoad(gameObject()); }

void GameManagerInitializer::Start() {
    auto& push = PushNotifications::Current();
    push.StartInit(GameConfig::PUSH_APPID(), GameConfig::PUSH_SENDER_ID());
    push.HandleNotificationOpened([] { Util::Log(" HandleNotificationOpened "); });
    push.HandleNotificationReceived([] { Util::Log(" HandleNotificationReceived "); });
    push.HideWhileInFocus();
    push.EndInit();
    if (InitAnalytics) InitAnalytics();
}

void GameManagerInitializer::OnDestroy() {
    engine::Log::Error(" [ ] OnDestroy ");
    if (!IsInRoom || !IsInRoom()) return;
    engine::Log::Error(" [ ] OnDestroy : LeaveRoom ");
    if (LeaveRoomAndDisconnect) LeaveRoomAndDisconnect();
}

}  // namespace vexmoor
