#pragma once
#include <functional>

#include "engine/core/Component.h"

namespace vexmoor {

// On the long-lived service object: starts the analytics router as it wakes and the push-notification
// service once, and leaves a co-op room when the game goes away.
class GameManagerInitializer : public engine::Component {
public:
    // Wired by the analytics and co-op layers; empty until they exist.
    [[nodiscard]] static std::function<void()>& InitAnalytics();
    [[nodiscard]] static std::function<bool()>& IsInRoom();
    [[nodiscard]] static std::function<void()>& LeaveRoomAndDisconnect();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
};

}  // namespace vexmoor
