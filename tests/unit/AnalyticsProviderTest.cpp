/*
 * Tests the providers and their clients below the manager: how parameters are turned into each
 * service's format, which custom methods are understood, and what is written to the outbox and the
 * log. The objects are built directly from DeliveryOptions, so neither settings nor broker topics
 * take part. Where a provider is still alive, its delivery is flushed before the file is read.
 * Bare clients are used where the session or the logging itself is the subject.
 */
#include <gtest/gtest.h>

#include "game/brenlo/analytics/ProviderTypes.h"
#include "support/AnalyticsFixture.h"

using namespace vexmoor::brenlo;
using namespace vexmoor::brenlo::analytics;
using vexmoor::test::AnalyticsFixture;
using Json = nlohmann::json;

namespace {

class AnalyticsProviderTest : public ::testing::Test {
protected:
    // The file follows the provider's name, so two providers in one test do not mix their records.
    DeliveryOptions Options(const std::string& provider) {
        DeliveryOptions options;
        options.outboxFile = fixture_.Outbox(provider);
        return options;
    }
    AnalyticsFixture fixture_;
};

}  // namespace

TEST_F(AnalyticsProviderTest, FlattenedParametersKeepOrderAndLoseOnlyTrailingSeparators) {
    struct Case {
        StringParameters parameters;
        std::string text;
    };
    // In the last case the joined text ends in the value of b and a separator; both are semicolons
    // and both are stripped, so b loses its value. The two semicolons in the value of a stay,
    // because b follows them.
    for (const auto& c : std::vector<Case>{
             {{{"lnum", "12"}, {"live", "2"}, {"score", "1500"}, {"", "NA"}},
              "lnum:12;live:2;score:1500;:NA"},
             {{}, ""},
             {{{"a", "1"}}, "a:1"},
             {{{"a", "x;;"}, {"b", ";"}}, "a:x;;;b:"},  // every trailing ';' goes, inner ones stay
         }) {
        EXPECT_EQ(FlurryProvider::FlurryParamStrFromDict(c.parameters), c.text);
        // The dictionary form is the same text under the single key PP, even when there are no
        // parameters.
        EXPECT_EQ(FlurryProvider::FlurryParamDictFromDict(c.parameters), (StringParameters{{"PP", c.text}}));
    }
}

TEST_F(AnalyticsProviderTest, AmplitudeSplitsDeclaredKeysIntoUserPropertiesOnlyForCatalogueEvents) {
    AmplitudeProvider provider(Options("Amplitude"));
    // The provider is initialised by its constructor, so LogEvent works at once; a bare client
    // would need StartSession first.
    EXPECT_EQ(provider.ToString(), "[IAnalyticsProvider: ProviderName=Amplitude, IsInitialized=True]");
    provider.LogEvent("level_win", {{"lnum", "12"}, {"", "NA"}});
    provider.LogEvent("not_catalogued", {{"lnum", "12"}, {"", "NA"}});
    // Without the flush the records might still be waiting in memory while the provider lives.
    provider.client()->delivery().Flush();
    const auto records = AnalyticsFixture::ReadRecords(fixture_.Outbox("Amplitude"));
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0]["event_properties"], (Json{{"lnum", "12"}}));
    EXPECT_EQ(records[0]["user_properties"], (Json{{"", "NA"}}));
    EXPECT_EQ(records[1]["event"], "not_catalogued");
    // An event outside the catalogue is still recorded, but without its parameters: lnum is
    // missing as well, not just the declared key.
    EXPECT_EQ(records[1]["event_properties"], Json::object());
    EXPECT_EQ(records[1]["user_properties"], Json::object());
    for (const char* field : {"time", "session", "user", "device", "insert_id"})
        EXPECT_TRUE(records[0].contains(field)) << field;
    EXPECT_NE(records[0]["insert_id"], records[1]["insert_id"]);
}

TEST_F(AnalyticsProviderTest, CustomMethodNamesAreCaseFreeForAmplitudeAndExactForFlurry) {
    AmplitudeProvider amplitude(Options("Amplitude"));
    struct AmplitudeCase {
        const char* method;
        bool inSession;
    };
    // The rows depend on their order, since each acts on the session the previous one left. The
    // first ends the session that came with the provider, and the unknown "ste" must leave the
    // open one alone.
    for (const auto& c : std::vector<AmplitudeCase>{{"EndSession", false},
                                                    {"StartSession", true},
                                                    {"ENDSESSION", false},
                                                    {"startsession", true},
                                                    {"ste", true}}) {
        amplitude.LogCustom(c.method, nullptr);
        EXPECT_EQ(amplitude.client()->sessionId() != AmplitudeClient::kNoSession, c.inSession) << c.method;
    }

    FlurryProvider flurry(Options("Flurry"));
    // The event's name travels as an ordinary parameter, eventName; the second set lacks it.
    const Parameters named{{"eventName", std::string("boss")}, {"wave", std::int64_t{3}}};
    const Parameters unnamed{{"wave", std::int64_t{3}}};
    flurry.LogCustom("ste", &named);
    flurry.LogCustom("STE", &named);           // ignored: exact names only
    flurry.LogCustom("StartSession", &named);  // an Amplitude method means nothing here
    flurry.LogCustom("ete", &unnamed);         // no event name: nothing
    flurry.LogCustom("ete", nullptr);
    flurry.LogCustom("ete", &named);
    flurry.client()->delivery().Flush();
    const auto records = AnalyticsFixture::ReadRecords(fixture_.Outbox("Flurry"));
    // Of the six calls only the first and the last count: "ste" starts a timed event and "ete"
    // ends it.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0]["event"], "boss");
    EXPECT_EQ(records[0]["timed"], "start");
    // eventName names the record and also stays among the parameters, and the number 3 is written
    // as text.
    EXPECT_EQ(records[0]["params"], (Json{{"PP", "eventName:boss;wave:3"}}));
    EXPECT_EQ(records[1]["timed"], "end");
}

TEST_F(AnalyticsProviderTest, DictionaryConversionsKeepNullAndTurnValuesIntoText) {
    // Null stays null and does not become an empty dictionary, so a caller can still tell "no
    // parameters" from "none given".
    EXPECT_FALSE(IAnalyticsProvider::ConvertToStringDictionary(nullptr));
    EXPECT_FALSE(IAnalyticsProvider::ConvertToObjectDictionary(nullptr));
    const Parameters objects{{"n", std::int64_t{3}}, {"s", std::string("x")}, {"b", true}, {"d", 1.5}};
    // Booleans are written with a capital, True, and a fraction keeps its short form.
    EXPECT_EQ(*IAnalyticsProvider::ConvertToStringDictionary(&objects),
              (StringParameters{{"n", "3"}, {"s", "x"}, {"b", "True"}, {"d", "1.5"}}));
    const StringParameters strings{{"a", "1"}};
    // The way back does not restore types: the text "1" remains a string and is not read as a
    // number.
    EXPECT_EQ(*IAnalyticsProvider::ConvertToObjectDictionary(&strings),
              (Parameters{{"a", std::string("1")}}));
}

TEST_F(AnalyticsProviderTest, FlurryLoggingNamesEventsAndCountsButNeverKeysOrValues) {
    std::vector<std::string> lines;
    // Lowered so that debug lines reach the sink as well; otherwise a value leaked at that level
    // would go unnoticed. The level is global, hence the reset to Info below.
    engine::Log::SetMinimumLevel(engine::LogLevel::Debug);
    engine::Log::Sink previous =
        engine::Log::SetSink([&](engine::LogLevel, std::string_view line) { lines.emplace_back(line); });
    {
        FlurryClient client(Options("Flurry"));
        // The second argument turns the client's logging on. The second client passes false, and
        // its event name must not appear at all.
        client.StartSession(vexmoor::test::kTestFlurryKey, true);
        client.LogEvent("level_win", {{"PP", "secretvalue"}});
        client.LogEvent("level_lost", {{"PP", "secretvalue"}});
    }
    {
        FlurryClient quiet(Options("Flurry"));
        quiet.StartSession(vexmoor::test::kTestFlurryKey, false);
        quiet.LogEvent("silent_event", {});
    }
    engine::Log::SetSink(std::move(previous));
    engine::Log::SetMinimumLevel(engine::LogLevel::Info);
    std::string all;
    for (const auto& l : lines)
        all += l + "\n";
    EXPECT_NE(all.find("level_win"), std::string::npos) << all;
    // Two events were logged in this session, and the count must appear alongside their names.
    EXPECT_NE(all.find("2 this session"), std::string::npos) << all;
    EXPECT_EQ(all.find("silent_event"), std::string::npos) << all;
    EXPECT_EQ(all.find("secretvalue"), std::string::npos) << all;
    EXPECT_EQ(all.find(vexmoor::test::kTestFlurryKey), std::string::npos) << all;
}

TEST_F(AnalyticsProviderTest, AClientUsedBeforeItsSessionFailsInsideTheProviderOnly) {
    FlurryClient client(Options("Flurry"));
    // The client throws and writes no record; catching that is left to the code that calls it.
    EXPECT_THROW(client.LogEvent("level_win", {}), std::logic_error);
    AmplitudeClient amplitude(Options("Amplitude"));
    EXPECT_THROW(amplitude.LogEvent("level_win", Json::object()), std::logic_error);
}
