/*
 * Runs analytics from end to end: a test writes the provider settings, starts the manager,
 * publishes broker topics or calls LogEvent, and then reads back the records each provider left in
 * its outbox file. The order is fixed, because Init reads the settings and nothing reaches a
 * provider before it. The manager, the broker and the settings table are reached through static
 * calls, so a test that repeats Init, or swaps the provider factory, has to put that shared state
 * back itself. The catalogue is checked on its own, without Init.
 */
#include <gtest/gtest.h>

#include "content/tools/AnalyticsCatalogue.h"
#include "game/brenlo/MessageBroker.h"
#include "game/brenlo/analytics/AnalyticsSettingsManager.h"
#include "game/brenlo/analytics/Events.h"
#include "support/AnalyticsFixture.h"

using namespace vexmoor::brenlo;
using namespace vexmoor::brenlo::analytics;
using vexmoor::test::AnalyticsFixture;
using vexmoor::test::LogCapture;
using vexmoor::test::Setting;
using Json = nlohmann::json;
using Names = std::vector<std::string>;

namespace {

// Used where the settings are not the subject of the test: with both providers active, an empty
// outbox can only come from the routing or the catalogue, not from a provider that is switched
// off.
const Json kBothActive = Json::array({Setting("Flurry", true), Setting("Amplitude", true)});

class AnalyticsManagerTest : public ::testing::Test {
protected:
    // GoogleTest builds a new test object for each test, so each one starts with its own
    // AnalyticsFixture.
    AnalyticsFixture fixture_;
};

}  // namespace

TEST_F(AnalyticsManagerTest, CatalogueMatchesTheContentToolsAndTheNamedConstants) {
    const auto& events = AnalyticsManager::EVENTS().InOrder();
    const auto& content = vexmoor::content::AnalyticsEvents();
    // The two lists are compared index by index, so the order of the events counts as well as
    // their content. The size check is an ASSERT because the loop indexes `content` by the length
    // of `events`.
    ASSERT_EQ(events.size(), content.size());
    for (std::size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].Name, content[i].name) << i;
        EXPECT_EQ(events[i].SubscribedMessage, content[i].topic) << events[i].Name;
        EXPECT_EQ(events[i].Parameters, Names{""}) << events[i].Name;
        EXPECT_EQ(events[i].Providers, (Names{"Flurry", "Amplitude"})) << events[i].Name;
    }
    // A sample of the constants is checked from two sides: the name constant must find an event
    // that carries the topic constant, and the topic must equal a literal. The literal catches a
    // change made to the constant and the catalogue together.
    struct Named {
        const char* name;
        const char* topic;
        std::string expectedTopic;
    };
    for (const auto& [name, topic, expected] : std::vector<Named>{
             {Events::home_levelselection_tap, EventSubscribeMessages::home_levelselection_tap,
              "//home/home_levelselection_tap"},
             {Events::settings_rate_us_tap, EventSubscribeMessages::settings_rate_us_tap,
              "//settings/rate_us_tap"},
             {Events::tutorial_step6, EventSubscribeMessages::tutorial_step6, "//tutorial/tutorial_step6"},
             {Events::level_win_70, EventSubscribeMessages::level_win_70, "//ingame/level_win_70"},
             {Events::powerpopuptaken, EventSubscribeMessages::powerpopuptaken,
              "//ingame/powerpopuptaken"}}) {
        ASSERT_NE(AnalyticsManager::EVENTS().Find(name), nullptr) << name;
        EXPECT_EQ(AnalyticsManager::EVENTS().Find(name)->SubscribedMessage, topic);
        EXPECT_EQ(std::string(topic), expected);
    }
    // The numbered events stop at 70, and their numbers are not padded: level_win_3 is an event,
    // level_win_07 is not.
    EXPECT_EQ(AnalyticsManager::EVENTS().Find("level_win_71"), nullptr);
    EXPECT_EQ(AnalyticsManager::EVENTS().Find("level_win_07"), nullptr);
}

TEST_F(AnalyticsManagerTest, SettingsDecideWhichProviderGetsAnEvent) {
    struct Case {
        const char* label;
        Json settings;
        // The names expected in each outbox, in publishing order; an empty list means that the
        // provider must receive nothing.
        Names flurry, amplitude;      // of level_win then level_win_3
        const char* error = nullptr;  // the settings' error line, when they have a fault
    };
    const Names both = {"level_win", "level_win_3"};
    // Filters match whole names: excluding level_win still lets level_win_3 through, and including
    // level_win alone keeps level_win_3 out. Group 1 takes effect here and group 2 does not. A
    // group that applies but has no incl list blocks everything, while one that does not apply
    // leaves the provider unrestricted.
    const std::vector<Case> cases = {
        {"both active", kBothActive, both, both},
        {"amplitude inactive", Json::array({Setting("Flurry", true), Setting("Amplitude", false)}), both, {}},
        {"amplitude has no setting", Json::array({Setting("Flurry", true)}), both, {}},
        {"flurry excludes level_win",
         Json::array({Setting("Flurry", true, {{"excl", {"level_win"}}}), Setting("Amplitude", true)}),
         {"level_win_3"},
         both},
        {"flurry group 1 includes level_win only",
         Json::array({Setting("Flurry", true, {{"grp", {{{"id", "1"}, {"incl", {"level_win"}}}}}}),
                      Setting("Amplitude", true)}),
         {"level_win"},
         both},
        {"a group of another player group has no effect",
         Json::array({Setting("Flurry", true, {{"grp", {{{"id", "2"}, {"incl", {"level_win"}}}}}}),
                      Setting("Amplitude", true)}),
         both, both},
        {"a group without incl sends nothing",
         Json::array({Setting("Flurry", true, {{"grp", {{{"id", "1"}}}}}), Setting("Amplitude", true)}),
         {},
         both},
        {"isact that is not a boolean counts as inactive",
         Json::array({Json{{"prov", "Flurry"}, {"isact", "yes"}}, Setting("Amplitude", true)}),
         {},
         both,
         "isact of provider Flurry is not a boolean"},
        {"an unknown provider is ignored",
         Json::array({Setting("Kochava", true), Setting("Amplitude", true)}),
         {},
         both},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Made anew for each case, so an error line from one case cannot satisfy or spoil the
        // check of the next.
        const vexmoor::test::LogCapture log;
        // Each case has to begin as a first start would. Outbox records outlive a restart, so
        // without removing the folder the names of the earlier cases would be read again, and a
        // settings table still in memory would hide the file written below.
        vexmoor::test::DataFixture::RestartProcess();
        // ExistingInstance is asked rather than Instance, so that no table is loaded merely to be
        // cleared.
        if (auto s = AnalyticsSettingsManager::ExistingInstance()) s->Clear();
        std::filesystem::remove_all(fixture_.dataDir() / "analytics");
        fixture_.WriteSettings(c.settings);
        AnalyticsManager::Init();
        MessageBroker::Publish(EventSubscribeMessages::level_win);
        MessageBroker::Publish(EventSubscribeMessages::level_win_3);
        EXPECT_EQ(fixture_.ReceivedNames("Flurry"), c.flurry);
        EXPECT_EQ(fixture_.ReceivedNames("Amplitude"), c.amplitude);
        // A case without an expected error must log none at all: a provider that is inactive,
        // unknown, missing from the settings or filtered out is a normal state and not an error.
        if (c.error)
            EXPECT_TRUE(log.HasError({c.error})) << log.AllErrors();
        else
            EXPECT_EQ(log.AllErrors(), "");
    }
}

TEST_F(AnalyticsManagerTest, NoSettingsFileGivesNoProvidersAndInitStaysOpen) {
    const vexmoor::test::LogCapture log;
    // No settings were written, so Init finds no file. It reports that and leaves IsInitialized
    // false instead of marking an empty provider list as done.
    AnalyticsManager::Init();
    EXPECT_TRUE(log.HasError({"jsons/analytics.json not found"})) << log.AllErrors();
    EXPECT_FALSE(AnalyticsManager::IsInitialized());
    EXPECT_TRUE(AnalyticsManager::Providers().empty());
    // The game publishes whether or not analytics came up, so a topic without providers must
    // neither throw nor create an outbox file.
    EXPECT_NO_THROW(MessageBroker::Publish(EventSubscribeMessages::level_win));
    EXPECT_FALSE(std::filesystem::exists(fixture_.Outbox("Flurry")));
}

// One set of parameters is followed into both record formats. Flurry gets a single text under PP,
// while Amplitude gets separate entries, split between event and user properties.
TEST_F(AnalyticsManagerTest, ParametersArriveAsTextInThePublishersOrderWithTheNotAvailableEntry) {
    fixture_.WriteSettings(kBothActive);
    AnalyticsManager::Init();
    ASSERT_TRUE(AnalyticsManager::IsInitialized());
    MessageBroker::Publish(
        EventSubscribeMessages::level_win,
        vexmoor::brenlo::Parameters{
            {"lnum", std::string("12")}, {"live", std::int64_t{2}}, {"score", std::string("1500")}});
    MessageBroker::Publish(EventSubscribeMessages::home_play_tap);
    // The router drops empty keys of a broker message; a caller of LogEvent that supplies the declared
    // key keeps its value.
    MessageBroker::Publish(EventSubscribeMessages::chapter_complete,
                           vexmoor::brenlo::Parameters{{"", std::string("x")}});
    // This call goes straight to the manager and not through the router, which is why its value
    // survives below while the one published with chapter_complete does not.
    AnalyticsManager::LogEvent(Events::revive, StringParameters{{"", "y"}});

    const auto flurry = fixture_.Received("Flurry");
    ASSERT_EQ(flurry.size(), 4u);
    EXPECT_EQ(flurry[0]["event"], "level_win");
    // The three published pairs keep their order, the integer 2 becomes text, and the key declared
    // by the catalogue is added last with NA because the publisher gave it no value.
    EXPECT_EQ(flurry[0]["params"], (Json{{"PP", "lnum:12;live:2;score:1500;:NA"}}));
    EXPECT_EQ(flurry[1]["params"], (Json{{"PP", ":NA"}}));
    EXPECT_EQ(flurry[2]["params"], (Json{{"PP", ":NA"}}));
    EXPECT_EQ(flurry[3]["params"], (Json{{"PP", ":y"}}));

    const auto amplitude = fixture_.Received("Amplitude");
    ASSERT_EQ(amplitude.size(), 4u);
    EXPECT_EQ(amplitude[0]["event"], "level_win");
    // For Amplitude the published pairs are event properties, and the declared key alone goes to
    // the user properties.
    EXPECT_EQ(amplitude[0]["event_properties"], (Json{{"lnum", "12"}, {"live", "2"}, {"score", "1500"}}));
    EXPECT_EQ(amplitude[0]["user_properties"], (Json{{"", "NA"}}));
    // home_play_tap was published without parameters; its event properties are then an empty
    // object, not a missing field.
    EXPECT_EQ(amplitude[1]["event_properties"], Json::object());
    EXPECT_EQ(amplitude[1]["user_properties"], (Json{{"", "NA"}}));
    EXPECT_EQ(amplitude[2]["user_properties"], (Json{{"", "NA"}}));
    EXPECT_EQ(amplitude[3]["user_properties"], (Json{{"", "y"}}));
}

TEST_F(AnalyticsManagerTest, EveryTopicTheGamePublishesReachesItsEvent) {
    fixture_.WriteSettings(kBothActive);
    AnalyticsManager::Init();
    struct Published {
        std::string topic, event;
    };
    // Topic and event are listed separately because one cannot be derived from the other:
    // //home/play_tap leads to home_play_tap, whereas //home/tutorial_play leads to tutorial_play
    // with home_ in front, and most others just keep their last part.
    const std::vector<Published> published = {
        {"//home/play_tap", "home_play_tap"},
        {"//home/tutorial_play", "home_tutorial_play"},
        {"//ingame/first_time", "first_time"},
        {"//home/home_levelselection_tap", "home_levelselection_tap"},
        {"//ingame/level_daily_clicked", "level_daily_clicked"},
        {"//ingame/level_daily_start", "level_daily_start"},
        {"//ingame/level_start_1", "level_start_1"},
        {"//ingame/level_start_70", "level_start_70"},
        {"//ingame/level_win", "level_win"},
        {"//ingame/level_win_36", "level_win_36"},
        {"//ingame/level_lost", "level_lost"},
        {"//ingame/level_lost_35", "level_lost_35"},
        {"//ingame/revivetaken", "revivetaken"},
        {"//ingame/player_destroyed", "player_destroyed"},
        {"//ingame/enemy_destroyed", "enemy_destroyed"},
        {"//ingame/powerup_appears", "powerup_appears"},
        {"//ingame/powerup_collected", "powerup_collected"},
        {"//ingame/powerpopupshown", "powerpopupshown"},
        {"//ingame/powerpopuptaken", "powerpopuptaken"},
        {"//ingame/chapter_complete", "chapter_complete"},
        {"//tutorial/tutorial_step1", "tutorial_step1"},
        {"//tutorial/tutorial_step6", "tutorial_step6"},
        {"//ingame/tutorial_finished", "tutorial_finished"},
    };
    Names expected;
    for (const auto& p : published) {
        MessageBroker::Publish(p.topic, "day", "12");
        expected.push_back(p.event);
    }
    // Comparing whole lists also catches a topic that reaches two events or none, since either
    // would shift the names after it.
    EXPECT_EQ(fixture_.ReceivedNames("Flurry"), expected);
    EXPECT_EQ(fixture_.ReceivedNames("Amplitude"), expected);
}

TEST_F(AnalyticsManagerTest, TopicsAndNamesOutsideTheCatalogueLogNothing) {
    fixture_.WriteSettings(kBothActive);
    AnalyticsManager::Init();
    // Just past the last level, just below the first, and an unknown name under a known prefix.
    // The LogEvent call after them takes the direct way in, so the catalogue has to hold there
    // too.
    MessageBroker::Publish("//ingame/level_win_71");
    MessageBroker::Publish("//ingame/level_start_0");
    MessageBroker::Publish("//home/unknown");
    AnalyticsManager::LogEvent("not_an_event");
    EXPECT_TRUE(fixture_.Received("Flurry").empty());
    EXPECT_TRUE(fixture_.Received("Amplitude").empty());
}

namespace {
// Stands in for a client library that fails inside the provider's call.
class FailingProvider : public IAnalyticsProvider {
public:
    // It answers to a name that the settings activate, and that name is looked for in the error
    // line later.
    std::string ProviderName() const override { return "Flurry"; }
    void LogEvent(const std::string&, const StringParameters&) override {
        throw std::runtime_error("bridge down");
    }
};
}  // namespace

TEST_F(AnalyticsManagerTest, AProviderThatThrowsNeitherReachesThePublisherNorStopsTheOthers) {
    fixture_.WriteSettings(kBothActive);
    // Installed before Init, which creates the providers named by the settings. Only Flurry is
    // replaced; Amplitude stays real so that its outbox can show that delivery went on after the
    // throw.
    AnalyticsManager::SetProviderFactory([](const std::string& name) -> std::shared_ptr<IAnalyticsProvider> {
        if (name == "Flurry") return std::make_shared<FailingProvider>();
        return std::make_shared<AmplitudeProvider>();
    });
    LogCapture log;
    AnalyticsManager::Init();
    bool publisherWentOn = false;
    // A publisher's next step runs after Publish returns.
    EXPECT_NO_THROW({
        MessageBroker::Publish(EventSubscribeMessages::level_win);
        publisherWentOn = true;
    });
    EXPECT_TRUE(publisherWentOn);
    EXPECT_EQ(fixture_.ReceivedNames("Amplitude"), Names{"level_win"});
    // The line must name the provider, the event and the text of the exception, so that a failure
    // can be traced from the log alone.
    EXPECT_TRUE(log.HasError({"Flurry", "level_win", "bridge down"})) << log.AllErrors();
    // The factory is static and would carry over into later tests. The checks above are EXPECTs,
    // which do not leave the function, so a failed one still gets here.
    AnalyticsManager::SetProviderFactory({});
}
