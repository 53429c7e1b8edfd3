#pragma once
#include <functional>

#include "engine/core/Component.h"

namespace vexmoor {

// On the long-lived service object: starts the analytics router as it wakes and the push-notification
// service once, and leaves a co-op room when the game goes away.
class GameManagerInitializer : public engine::Component {
public:
    // Wired by the analytics and co-op layers; empty until they exist.
    static inline std::function<void()> InitAnalytics;
    static inline std::function<bool()> IsInRoom;
    static inline std::function<void()> LeaveRoomAndDisconnect;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
};

}  // namespace vexmoor
