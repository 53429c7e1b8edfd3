/*
 * Checks the device service slots twice over, once with the desktop services that only log and
 * once with fakes that record. A FakeDevice fills the slots for its lifetime, so a test acts
 * through the Device accessors and then reads what the fakes kept; other tests build a single fake
 * and leave the slots alone. The slots are shared by the whole process, so tests that expect
 * desktop behaviour call Device::Reset first. Log lines are read through a LineCapture, which has
 * to exist before the calls it is meant to hear.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "engine/device/DeviceFakes.h"
#include "support/DataFixture.h"
#include "support/TestEngine.h"

using namespace engine;
using namespace std::chrono_literals;
using vexmoor::test::LineCapture;
using vexmoor::test::TestEngine;

namespace {

LocalNotification Note(int id, std::string body, std::int64_t delaySeconds = 0) {
    LocalNotification n;
    n.id = id;
    n.title = "Vexmoor";
    n.body = std::move(body);
    n.delaySeconds = delaySeconds;
    return n;
}

TEST(Device, SlotsStartOnTheDesktopAndTakeFakesForAScope) {
    Device::Reset();
    EXPECT_FALSE(Device::bridge().isAvailable());
    EXPECT_FALSE(Device::vibrator().hasVibrator());
    {
        FakeDevice fakes;
        // Comparing addresses shows that the slots hand out the very objects inside the
        // FakeDevice, so what is recorded through an accessor can be read from the member.
        EXPECT_EQ(&Device::bridge(), &fakes.bridge);
        EXPECT_EQ(&Device::notifications(), &fakes.notifications);
        EXPECT_EQ(&Device::vibrator(), &fakes.vibrator);
        EXPECT_EQ(&Device::push(), &fakes.push);
        EXPECT_EQ(&Device::shareSheet(), &fakes.shareSheet);
        EXPECT_EQ(&Device::storeLink(), &fakes.storeLink);
        Device::vibrator().Vibrate(20);
        // Android reads a pattern as alternating waits and pulses, so this one starts at once,
        // buzzes 100 ms, rests 50 and buzzes 100 again; -1 means no repeat. The fake keeps
        // patterns apart from single pulses, which is why pulses holds just the 20.
        Device::vibrator().Vibrate({0, 100, 50, 100}, -1);
        Device::vibrator().Cancel();
        EXPECT_EQ(fakes.vibrator.pulses, (std::vector<std::int64_t>{20}));
        ASSERT_EQ(fakes.vibrator.patterns.size(), 1u);
        EXPECT_EQ(fakes.vibrator.patterns[0].lengths, (std::vector<std::int64_t>{0, 100, 50, 100}));
        EXPECT_EQ(fakes.vibrator.cancels, 1);
    }
    EXPECT_FALSE(Device::bridge().isAvailable());  // the desktop one is back
    Device::SetVibrator(std::make_unique<FakeVibrator>());
    EXPECT_TRUE(Device::vibrator().hasVibrator());
    // A null service puts the desktop one back, so the accessor can still be called afterwards.
    Device::SetVibrator(nullptr);
    EXPECT_FALSE(Device::vibrator().hasVibrator());
}

TEST(Device, DesktopServicesDoNothingButSayWhat) {
    Device::Reset();
    LineCapture log;
    EXPECT_EQ(Device::bridge().currentActivity(), std::nullopt);
    // The result is empty because no Java side ran. The evidence is the log line checked below,
    // where an object appears in angle brackets, a string in quotes and a number bare.
    EXPECT_EQ(
        Device::bridge().CallStatic("com.example.Notifier", "clearAll", {AndroidObject{"activity"}, "x", 5}),
        std::nullopt);
    Device::notifications().Schedule(Note(3, "Come back", 1800));
    Device::shareSheet().Share("Play with me", "Invite");
    Device::push().Start("app-id", "sender-id");
    EXPECT_TRUE(Device::push().started());
    EXPECT_TRUE(log.Mentions("com.example.Notifier.clearAll(<activity>, \"x\", 5)"));
    EXPECT_TRUE(log.Mentions("#3 in 1800 s"));
    EXPECT_TRUE(log.Mentions("\"Play with me\""));
    EXPECT_TRUE(log.Mentions("app id given, sender id given"));
    EXPECT_FALSE(log.Mentions("app-id"));  // service credentials never reach the log
    EXPECT_FALSE(log.Mentions("sender-id"));
}

TEST(Device, FakeBridgeRecordsCallsAndAnswersAsConfigured) {
    FakeAndroidBridge bridge;
    // Both results and failing are keyed by class name, a dot and the method name, without regard
    // to the arguments.
    bridge.results["com.example.Info.version"] = "12";
    bridge.failing.insert("com.example.Info.crash");
    auto activity = bridge.currentActivity();
    ASSERT_TRUE(activity.has_value());
    EXPECT_EQ(bridge.CallStatic("com.example.Info", "version", {*activity, std::int64_t{1800}}), "12");
    // A call with no configured answer returns nothing but is still recorded, so it counts among
    // the three calls below.
    EXPECT_EQ(bridge.CallStatic("com.example.Info", "other", {}), std::nullopt);
    EXPECT_THROW(bridge.CallStatic("com.example.Info", "crash", {}), std::runtime_error);
    ASSERT_EQ(bridge.calls.size(), 3u);  // the failing call was made all the same
    EXPECT_EQ(bridge.calls[0].args, (std::vector<BridgeArg>{*activity, std::int64_t{1800}}));
    bridge.available = false;
    EXPECT_EQ(bridge.currentActivity(), std::nullopt);
    // The configured "12" is withheld once the bridge is unavailable, so availability is decided
    // before the answer is looked up.
    EXPECT_EQ(bridge.CallStatic("com.example.Info", "version", {}), std::nullopt);
}

TEST(Device, NotificationsKeepOnePendingEntryPerId) {
    FakeNotificationService notifications;
    notifications.Schedule(Note(1, "first", 60));
    notifications.Schedule(Note(2, "second", 120));
    // Reusing id 1 drops the old entry and appends the new one. The order becomes 2, 1, which is
    // why the new text is found at index 1.
    notifications.Schedule(Note(1, "first again", 90));
    ASSERT_EQ(notifications.pending.size(), 2u);
    EXPECT_EQ(notifications.pending[1].body, "first again");
    notifications.Cancel(2);
    notifications.Cancel(42);  // unknown ids are no error
    ASSERT_EQ(notifications.pending.size(), 1u);
    EXPECT_EQ(notifications.pending[0].id, 1);
    notifications.CancelAll();
    EXPECT_TRUE(notifications.pending.empty());
    // Three schedules, two cancels and one cancel-all make six. Index 4 is the cancel of 42,
    // recorded although it matched nothing.
    ASSERT_EQ(notifications.calls.size(), 6u);
    EXPECT_EQ(notifications.calls[4].op, FakeNotificationService::Op::Cancel);
    EXPECT_EQ(notifications.calls[4].id, 42);
}

// A moment relative to now and the delay it must turn into; the name becomes the test's suffix.
struct AtCase {
    const char* name;
    std::chrono::milliseconds fromNow;
    std::int64_t delaySeconds;
};

class NotificationAt : public ::testing::TestWithParam<AtCase> {};

TEST_P(NotificationAt, DelayIsWholeSecondsFromNow) {
    FakeNotificationService notifications;
    // The clock is read once and the same value serves as base and reference, so time passing
    // during the test cannot shift a case such as JustShort by a second.
    auto now = std::chrono::system_clock::now();
    notifications.ScheduleAt(Note(7, "b"), now + GetParam().fromNow, now);
    ASSERT_EQ(notifications.pending.size(), 1u);
    EXPECT_EQ(notifications.pending[0].delaySeconds, GetParam().delaySeconds);
}

// Fractions are cut off, not rounded: 1799.999 s gives 1799. A week is 168 * 3600 = 604800 s, and
// a moment already past gives 0 instead of a negative delay.
INSTANTIATE_TEST_SUITE_P(Moments, NotificationAt,
                         ::testing::Values(AtCase{"Exact", 1800s, 1800},
                                           AtCase{"JustShort", 1800s - 1ms, 1799},
                                           AtCase{"AWeekOut", 168h, 604800}, AtCase{"Past", -5s, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Device, PushHandlersGetWhatTheServiceSendsAndAThrowIsContained) {
    LineCapture log;
    FakePushService push;
    std::vector<std::string> seen;
    push.SetTokenHandler([&](const std::string& token) { seen.push_back("token " + token); });
    push.SetReceivedHandler([&](const PushMessage& m) { seen.push_back("received " + m.title); });
    // This handler throws on purpose. The service has to catch it and log the message, so that
    // DeliverOpened returns normally to its caller.
    push.SetOpenedHandler([](const PushMessage&) { throw std::runtime_error("bad handler"); });
    push.SetDisplayInForeground(false);
    push.Start("3c07ab5e", "501937268240");
    EXPECT_TRUE(push.started());
    EXPECT_FALSE(push.displayInForeground());
    push.DeliverToken("abc");
    push.DeliverReceived({"Hello", "body", {{"k", "v"}}});
    EXPECT_NO_THROW(push.DeliverOpened({"Opened", "", {}}));
    EXPECT_EQ(seen, (std::vector<std::string>{"token abc", "received Hello"}));
    EXPECT_TRUE(log.Mentions("opened handler threw: bad handler"));
    ASSERT_EQ(push.starts.size(), 1u);
    EXPECT_EQ(push.starts[0].senderId, "501937268240");
}

TEST(Device, StoreLinkOpensTheWebPageOffThePhone) {
    TestEngine t;
    LineCapture log;
    EXPECT_EQ(StoreLink::MarketUrl("com.example.game"), "market://details?id=com.example.game");
    EXPECT_TRUE(UrlStoreLink().Open("com.example.game"));
    EXPECT_TRUE(log.Mentions("OpenURL " + StoreLink::WebUrl("com.example.game")));
}

TEST(Device, FakeShareSheetAndStoreLinkRecord) {
    FakeDevice fakes;
    Device::shareSheet().Share("Hey!", "Install");
    // The fake now reports failure, yet the id is still recorded, so a test can check both the
    // attempt and how its caller takes a refusal.
    fakes.storeLink.opens = false;
    EXPECT_FALSE(Device::storeLink().Open("com.example.game"));
    ASSERT_EQ(fakes.shareSheet.shares.size(), 1u);
    EXPECT_EQ(fakes.shareSheet.shares[0].subject, "Install");
    EXPECT_EQ(fakes.storeLink.opened, (std::vector<std::string>{"com.example.game"}));
}

}  // namespace
