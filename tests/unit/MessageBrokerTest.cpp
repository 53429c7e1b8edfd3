/*
 * Checks the message broker's static subscribe, publish and unsubscribe calls through recorded
 * deliveries. A test registers callbacks from the fixture, publishes a topic, and then compares
 * the collected strings, whose order is the order of delivery. Since the broker is reached through
 * static calls, the fixture's data member gives each test a fresh one, and no subscription leaks
 * into the next. Tests that publish in several rounds clear the list between them, so a later
 * expectation covers only its own round.
 */
#include <gtest/gtest.h>

#include "game/brenlo/MessageBroker.h"
#include "support/DataFixture.h"

using namespace vexmoor::brenlo;
using vexmoor::test::DataFixture;
using vexmoor::test::LogCapture;

namespace {

// Records each delivery as "<name>:<topic>" and keeps the last parameter map it got.
class MessageBrokerTest : public ::testing::Test {
protected:
    // Wraps a new lambda on each call, so a test that registers a callback twice or unsubscribes
    // it keeps the result in a variable. The lambda holds the fixture's pointer and is valid only
    // while the fixture lives.
    Callback Recorder(const std::string& name) {
        return MakeCallback([this, name](const std::string& topic, const Parameters* parameters) {
            calls_.push_back(name + ":" + topic);
            // Kept apart from the map because a delivery without parameters leaves the previous
            // map in place; only this flag tells the two deliveries apart.
            lastHadParameters_ = parameters != nullptr;
            if (parameters) lastParameters_ = *parameters;
        });
    }

    DataFixture fixture_;  // a fresh broker
    std::vector<std::string> calls_;
    bool lastHadParameters_ = false;
    Parameters lastParameters_;
};

}  // namespace

TEST_F(MessageBrokerTest, ParentsHearTheirSubtreeFirstAndSiblingsStayApart) {
    MessageBroker::Subscribe("//ingame", Recorder("group"));
    MessageBroker::Subscribe("//ingame/level_win", Recorder("win"));
    MessageBroker::Publish("//ingame/level_win");
    EXPECT_EQ(calls_, (std::vector<std::string>{"group://ingame/level_win", "win://ingame/level_win"}));

    calls_.clear();
    MessageBroker::Publish("//ingame/level_start");
    // Topics match by whole path segments: this one begins with the text of "//ingame/level_win",
    // yet the "win" callback stays silent.
    MessageBroker::Publish("//ingame/level_win_3");
    MessageBroker::Publish("//home/play_tap");
    EXPECT_EQ(calls_, (std::vector<std::string>{"group://ingame/level_start", "group://ingame/level_win_3"}));
}

TEST_F(MessageBrokerTest, DeliveryIsSynchronousInRegistrationOrderAndASecondRegistrationCountsTwice) {
    auto a = Recorder("a");
    MessageBroker::Subscribe("//home/play_tap", a);
    MessageBroker::Subscribe("//home/play_tap", Recorder("b"));
    MessageBroker::Subscribe("//home/play_tap", a);
    MessageBroker::Publish("//home/play_tap");
    EXPECT_EQ(calls_,
              (std::vector<std::string>{"a://home/play_tap", "b://home/play_tap", "a://home/play_tap"}));
}

TEST_F(MessageBrokerTest, ASubscriberThatThrowsDoesNotStopTheOthers) {
    // The throwing callback sits on the parent, which is served first, so "after" can be recorded
    // only if delivery goes on past the exception.
    MessageBroker::Subscribe("//ingame", MakeCallback([](const std::string&, const Parameters*) {
                                 throw std::runtime_error("analytics offline");
                             }));
    MessageBroker::Subscribe("//ingame/level_win", Recorder("after"));
    LogCapture log;
    EXPECT_NO_THROW(MessageBroker::Publish("//ingame/level_win"));
    EXPECT_EQ(calls_, (std::vector<std::string>{"after://ingame/level_win"}));
    EXPECT_TRUE(log.HasError({"//ingame/level_win", "analytics offline"}));
}

TEST_F(MessageBrokerTest, ParameterMapsArriveAsPublished) {
    MessageBroker::Subscribe("//ingame/level_win", Recorder("win"));
    MessageBroker::Publish("//ingame/level_win", "level", "3");
    ASSERT_TRUE(lastHadParameters_);
    EXPECT_EQ(lastParameters_, (Parameters{{"level", std::string("3")}}));
    // The second publish carries no map, and the subscriber must see a null pointer, not the map
    // of the first.
    MessageBroker::Publish("//ingame/level_win");
    EXPECT_FALSE(lastHadParameters_);
}

TEST_F(MessageBrokerTest, QuerySubscribersHearOnlyMatchingParametersAfterTheSubtree) {
    MessageBroker::Subscribe("//ingame/level_win?level=3", Recorder("query"));
    MessageBroker::Subscribe("//ingame/level_win/extra", Recorder("child"));
    struct Case {
        std::optional<Parameters> parameters;
        std::vector<std::string> expected;
    };
    const std::string topic = "//ingame/level_win";
    for (const Case& c :
         {Case{Parameters{{"level", std::string("3")}}, {"query:" + topic}},
          Case{Parameters{{"level", std::string("4")}}, {}},
          Case{Parameters{{"level", std::int64_t{3}}}, {}},  // the text "3" is not the number 3
          Case{std::nullopt, {}}}) {
        calls_.clear();
        // A missing map takes the overload without parameters, so the last case tests a query
        // against no parameters at all, not an empty map.
        if (c.parameters)
            MessageBroker::Publish(topic, *c.parameters);
        else
            MessageBroker::Publish(topic);
        EXPECT_EQ(calls_, c.expected);
    }
    calls_.clear();
    MessageBroker::Subscribe("//ingame/level_win", Recorder("plain"));
    // The query subscriber also hears topics below its own path when the parameters match, and it
    // comes last although it was registered first.
    MessageBroker::Publish("//ingame/level_win/extra", Parameters{{"level", std::string("3")}});
    EXPECT_EQ(calls_,
              (std::vector<std::string>{"plain://ingame/level_win/extra", "child://ingame/level_win/extra",
                                        "query://ingame/level_win/extra"}));
}

TEST_F(MessageBrokerTest, UnsubscribingTheLastCallbackRemovesTheEmptyNode) {
    auto win = Recorder("win");
    auto group = Recorder("group");
    MessageBroker::Subscribe("//ingame/level_win", win);
    MessageBroker::Subscribe("//ingame", group);
    MessageBroker::UnSubscribe("//ingame/level_win", Recorder("stranger"));  // changes nothing
    MessageBroker::UnSubscribe("//nobody/here", win);
    MessageBroker::UnSubscribe("//ingame/level_win", win);
    const std::string dump = MessageBroker::Instance().ToString();
    // The path must be gone from the dump, not merely listed with no callbacks, while its parent
    // keeps its one callback.
    EXPECT_EQ(dump.find("level_win"), std::string::npos) << dump;
    EXPECT_NE(dump.find("UriPath=//ingame Callbacks:1"), std::string::npos) << dump;
    MessageBroker::Publish("//ingame/level_win");
    EXPECT_EQ(calls_, (std::vector<std::string>{"group://ingame/level_win"}));
}
