// Reminder scheduling when the device's notification service fails.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "engine/device/Device.h"
#include "game/device/LocalNotificationManager.h"
#include "support/DataFixture.h"

namespace vexmoor {
namespace {

// Fails where told to, as a plug-in call that throws would.
class FailingNotifications final : public engine::NotificationService {
public:
    // The list is held by reference because Device takes ownership of the service, while the test
    // still needs to read the ids afterwards.
    FailingNotifications(std::vector<int>& scheduled, int failingId, bool failClear)
        : scheduled_(scheduled), failingId_(failingId), failClear_(failClear) {}
    void Schedule(const engine::LocalNotification& n) override {
        // Throwing before the id is stored keeps a refused reminder out of the list. A failingId
        // of 0 matches no reminder, since ids start at 1.
        if (n.id == failingId_) throw std::runtime_error("plug-in refused #" + std::to_string(n.id));
        scheduled_.push_back(n.id);
    }
    void Cancel(int) override {}
    void CancelAll() override {
        if (failClear_) throw std::runtime_error("no activity");
    }

private:
    std::vector<int>& scheduled_;
    int failingId_;
    bool failClear_;
};

TEST(LocalNotifications, AFailingCallIsLoggedAndTheRestOfTheSeriesIsStillScheduled) {
    struct Case {
        int failingId;
        bool failClear;
        const char* logged;
    };
    for (const Case c : {Case{2, false, "EXCEPTION plug-in refused #2"},
                         Case{0, true, "[GCM] ClearAllNotifications Exception: no activity"}}) {
        SCOPED_TRACE(c.logged);
        std::vector<int> scheduled;
        engine::Device::SetNotifications(
            std::make_unique<FailingNotifications>(scheduled, c.failingId, c.failClear));
        test::LogCapture log;
        LocalNotificationManager::SetupLocalNotifications();
        // The series has ten reminders. A refused one leaves nine and the later ones still follow,
        // while a failed clear costs none. The last id stays 10 in both cases, so a refused id is
        // not handed to the next reminder.
        EXPECT_EQ(scheduled.size(), c.failingId ? 9u : 10u);
        EXPECT_EQ(scheduled.back(), 10) << "ids count the series from 1 after each clear";
        EXPECT_TRUE(log.HasError({c.logged})) << log.AllErrors();
    }
    // The slot outlives this test, so the desktop service is put back and no later test meets the
    // failing one.
    engine::Device::Reset();
}

}  // namespace
}  // namespace vexmoor
