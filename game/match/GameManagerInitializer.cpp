#include "game/match/GameManagerInitializer.h"

#include "engine/core/Log.h"
#include "engine/core/Objects.h"
#include "game/data/Util.h"
#include "game/match/GameConfig.h"
#include "game/match/PushNotifications.h"

namespace vexmoor {

void GameManagerInitializer::Awake() {
    engine::DontDestroyOnLoad(gameObject());
    // The router and its subscriptions start here, before the first scene's scripts publish anything
    // (the menu's first-launch event among them).
    if (const auto& init = InitAnalytics()) init();
}

void GameManagerInitializer::Start() {
    auto& push = PushNotifications::Current();
    push.StartInit(GameConfig::PUSH_APPID(), GameConfig::PUSH_SENDER_ID());
    push.HandleNotificationOpened([] { Util::Log(" HandleNotificationOpened "); });
    push.HandleNotificationReceived([] { Util::Log(" HandleNotificationReceived "); });
    push.HideWhileInFocus();
    push.EndInit();
}

void GameManagerInitializer::OnDestroy() {
    engine::Log::Error(" [ ] OnDestroy ");
    const auto& inRoom = IsInRoom();
    if (!inRoom || !inRoom()) return;
    engine::Log::Error(" [ ] OnDestroy : LeaveRoom ");
    if (const auto& leave = LeaveRoomAndDisconnect()) leave();
}

}  // namespace vexmoor
