/*
 * Runs the Amplitude and Flurry clients against a test HTTP server and follows events from
 * logging, through the provider's outbox on disk, to upload and removal. Several tests first log
 * through a client without an upload address, then open a second client on the same outbox, so the
 * contents of the first request are known. Uploads go on beside the test, which therefore polls
 * the delivery counters with Eventually() before it looks at the server's requests. The fixture
 * also records the log and fails a test in which an API key appears there.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "game/brenlo/MessageBroker.h"
#include "support/AnalyticsFixture.h"
#include "support/HttpTestServer.h"
#include "support/TestEngine.h"

using namespace vexmoor::brenlo::analytics;
using vexmoor::test::AnalyticsFixture;
using vexmoor::test::Eventually;
using vexmoor::test::HttpTestServer;
using vexmoor::test::kTestAmplitudeKey;
using vexmoor::test::kTestFlurryKey;
using Json = nlohmann::json;
using Reply = HttpTestServer::Reply;

namespace {

// Short enough for a failed upload to be repeated within a test. Options() caps the delay at four
// times this, 80 ms.
constexpr std::chrono::milliseconds kQuickRetry{20};

class AnalyticsUploadTest : public ::testing::Test {
protected:
    // Clients made for the same provider share one outbox file, which is how events pass from one
    // client to the next. An empty url keeps a client from uploading. The default batch of 10 is
    // larger than what these tests log through it, so waiting events fit in one request.
    DeliveryOptions Options(const std::string& provider, const std::string& url, std::size_t batch = 10) {
        DeliveryOptions options;
        options.outboxFile = fixture_.Outbox(provider);
        options.uploadUrl = url;
        options.batchSize = batch;
        options.firstRetryDelay = kQuickRetry;
        options.maxRetryDelay = kQuickRetry * 4;
        options.requestTimeout = std::chrono::milliseconds(5'000);
        return options;
    }
    // Leaves the events in the provider's outbox, as a run without network does, so the next client
    // starts uploading with all of them on disk.
    void Prefill(const std::string& provider, const std::vector<std::string>& names) {
        // The client is local to its branch and gone on return, so the caller's client is the only
        // one on the outbox. Any provider other than "Amplitude" is treated as Flurry.
        if (provider == "Amplitude") {
            AmplitudeClient client(Options(provider, ""));
            client.Initialize(kTestAmplitudeKey);
            for (const auto& n : names)
                client.LogEvent(n, Json::object());
        } else {
            FlurryClient client(Options(provider, ""));
            client.StartSession(kTestFlurryKey, false);
            for (const auto& n : names)
                client.LogEvent(n, {{"PP", ":NA"}});
        }
    }
    // insert id -> how many requests carried it
    static std::map<std::string, int> Sightings(const std::vector<Json>& requests) {
        // An id seen twice was sent again, whether in a later request or within the same one, so a
        // count of 1 means it went out once.
        std::map<std::string, int> seen;
        for (const auto& r : requests)
            for (const auto& e : r["events"])
                ++seen[e["insert_id"].get<std::string>()];
        return seen;
    }
    std::vector<std::string> AllLogLines() {
        std::lock_guard guard(logLock_);
        return logLines_;
    }
    void SetUp() override {
        // Lowered to Debug so that the search for keys in TearDown() covers the most detailed
        // lines too.
        engine::Log::SetMinimumLevel(engine::LogLevel::Debug);
        previous_ = engine::Log::SetSink([this](engine::LogLevel, std::string_view line) {
            std::lock_guard guard(logLock_);
            logLines_.emplace_back(line);
        });
    }
    void TearDown() override {
        // Puts back the sink saved in SetUp(), then searches what was logged during the test. A
        // key in any line fails the test that logged it, so a new log message must not print a
        // request body or a key.
        engine::Log::SetSink(std::move(previous_));
        engine::Log::SetMinimumLevel(engine::LogLevel::Info);
        for (const auto& line : logLines_) {
            EXPECT_EQ(line.find(kTestAmplitudeKey), std::string::npos) << line;
            EXPECT_EQ(line.find(kTestFlurryKey), std::string::npos) << line;
        }
    }

    AnalyticsFixture fixture_;
    // Guards logLines_, because the sink can be called from threads other than the test's.
    std::mutex logLock_;
    std::vector<std::string> logLines_;
    engine::Log::Sink previous_;
};

}  // namespace

TEST_F(AnalyticsUploadTest, AmplitudeSendsTheHttpV2ShapeAndAnAcknowledgedBatchGoesOnce) {
    HttpTestServer server([](const Json&, int) { return Reply{200, R"({"code":200,"events_ingested":3})"}; });
    {
        // This client ends with its three events still in the outbox. The user properties are set
        // before the first event, which is why the first event carries them and the second must
        // not.
        AmplitudeClient offline(Options("Amplitude", ""));
        offline.Initialize(kTestAmplitudeKey);
        offline.SetUserId("player-7");
        offline.SetUserProperties({{"", "NA"}});
        offline.LogEvent("level_win", {{"lnum", "12"}});
        offline.LogEvent("level_lost", Json::object());
        offline.LogEvent("revive", Json::object());
    }
    {
        AmplitudeClient client(Options("Amplitude", server.url()));
        client.Initialize(kTestAmplitudeKey);
        ASSERT_TRUE(Eventually([&] { return client.delivery().Delivered() == 3; }));
        EXPECT_EQ(client.delivery().OutboxSize(), 0u);
    }
    // Taken after the client has ended, when nothing is left to add a request while the list is
    // checked.
    const auto requests = server.requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests[0]["api_key"], kTestAmplitudeKey);
    const Json& first = requests[0]["events"][0];
    EXPECT_EQ(first["event_type"], "level_win");
    EXPECT_EQ(first["user_id"], "player-7");
    EXPECT_EQ(first["event_properties"], (Json{{"lnum", "12"}}));
    EXPECT_EQ(first["user_properties"], (Json{{"", "NA"}}));
    EXPECT_GE(first["device_id"].get<std::string>().size(), 5u);  // the service wants at least five
    EXPECT_TRUE(first["time"].is_number_integer());
    EXPECT_TRUE(first["session_id"].is_number_integer());
    EXPECT_FALSE(requests[0]["events"][1].contains("user_properties"));  // set once, sent once
    EXPECT_EQ(server.contentTypes()[0], "application/json");
    for (const auto& [id, count] : Sightings(requests))
        EXPECT_EQ(count, 1) << id;
    // Reads the file itself, so events that were dropped from the count but left on disk, to be
    // sent again by the next run, would be found.
    EXPECT_TRUE(AnalyticsFixture::ReadRecords(fixture_.Outbox("Amplitude")).empty());
}

TEST_F(AnalyticsUploadTest, FailedBatchesAreRetriedWithTheSameIdsUntilAcknowledged) {
    struct Case {
        const char* label;
        std::vector<Reply> replies;  // in order; the last one repeats
    };
    for (const auto& c : std::vector<Case>{
             {"server errors", {{500, "oops"}, {503, ""}, {200, "{}"}}},
             {"throttled", {{429, "{}"}, {200, "{}"}}},
             {"bad request naming no event (a wrong key)",
              {{400, R"({"error":"invalid api_key"})"}, {200, "{}"}}},
         }) {
        SCOPED_TRACE(c.label);
        // The cases share one fixture, so events left by the previous one are cleared before
        // Prefill() writes. Otherwise the counts of four would be off.
        std::filesystem::remove_all(fixture_.dataDir() / "analytics");
        HttpTestServer server([&](const Json&, int i) {
            // The index is held at the last reply. With three replies, requests 0, 1, 2 and 3 get
            // replies 0, 1, 2 and 2.
            return c.replies[std::min<std::size_t>(static_cast<std::size_t>(i), c.replies.size() - 1)];
        });
        Prefill("Amplitude", {"level_start_1", "level_start_2", "level_start_3", "level_start_4"});
        AmplitudeClient client(Options("Amplitude", server.url()));
        client.Initialize(kTestAmplitudeKey);
        ASSERT_TRUE(Eventually(
            [&] { return client.delivery().OutboxSize() == 0 && client.delivery().Delivered() == 4; }));
        // All replies but the last are failures, so the first case expects 2 failed attempts and
        // the others 1. The 400 counts as one because it names no event to drop, unlike the 400 in
        // the next test.
        EXPECT_EQ(client.delivery().FailedAttempts(), c.replies.size() - 1);
        const auto requests = server.requests();
        // Each failed attempt carried the same records again; only the acknowledged one removed them.
        std::set<std::string> firstIds, lastIds;
        for (const auto& e : requests.front()["events"])
            firstIds.insert(e["insert_id"]);
        for (const auto& e : requests.back()["events"])
            lastIds.insert(e["insert_id"]);
        // Shows that four different ids were sent, so the comparison below cannot pass on two
        // empty sets.
        EXPECT_EQ(firstIds.size(), 4u);
        EXPECT_EQ(firstIds, lastIds);
    }
}

TEST_F(AnalyticsUploadTest, AmplitudeDropsOnlyTheEventsABadRequestNamesAndHalvesOversizedBatches) {
    // The four events are refused as too large, and the first half, a and b, goes next. The 400
    // then names index 1, a position within that request and not in the outbox, so b is dropped
    // while a stays to be sent again with c and d.
    HttpTestServer server([](const Json& request, int i) {
        if (i == 0) return Reply{413, "{}"};
        if (request["events"].size() > 2) return Reply{413, "{}"};
        if (i == 1) return Reply{400, R"({"code":400,"events_with_invalid_fields":{"time":[1]}})"};
        return Reply{200, "{}"};
    });
    Prefill("Amplitude", {"a", "b", "c", "d"});
    AmplitudeClient client(Options("Amplitude", server.url(), 4));
    client.Initialize(kTestAmplitudeKey);
    // Each event must end as either delivered or rejected, so the sum reaches 4 once nothing is
    // left to decide.
    ASSERT_TRUE(
        Eventually([&] { return client.delivery().Delivered() + client.delivery().Rejected() == 4; }));
    EXPECT_EQ(client.delivery().OutboxSize(), 0u);
    EXPECT_EQ(client.delivery().Rejected(), 1u);
    EXPECT_EQ(client.delivery().Delivered(), 3u);
    const auto requests = server.requests();
    // Just a lower bound, because how a, c and d are grouped after the rejection is left open.
    ASSERT_GE(requests.size(), 3u);
    EXPECT_EQ(requests[0]["events"].size(), 4u);
    EXPECT_EQ(requests[1]["events"].size(), 2u);
    EXPECT_EQ(requests[1]["events"][1]["event_type"], "b");  // the one the service rejected
    std::set<std::string> deliveredNames;
    for (std::size_t i = 2; i < requests.size(); ++i)
        for (const auto& e : requests[i]["events"])
            deliveredNames.insert(e["event_type"]);
    EXPECT_EQ(deliveredNames, (std::set<std::string>{"a", "c", "d"}));
}

TEST_F(AnalyticsUploadTest, FlurryRemovesOnlyTheIdsTheServerAccepted) {
    // Accepts the first event of each request only (and one id it never got, which changes nothing).
    HttpTestServer server([](const Json& request, int) {
        // A braced list of two plain strings becomes a JSON array here. It would become an object
        // if its elements were themselves pairs starting with a string, as in the reply on the
        // next line.
        Json accepted = {request["events"][0]["insert_id"], "someone-else"};
        return Reply{200, Json{{"accepted", accepted}}.dump()};
    });
    {
        FlurryClient offline(Options("Flurry", ""));
        offline.StartSession(kTestFlurryKey, false);
        offline.LogEvent("level_win", {{"PP", "lnum:12;:NA"}});
        offline.LogEvent("level_lost", {{"PP", ":NA"}});
        offline.LogEvent("revive", {{"PP", ":NA"}}, true);
    }
    FlurryClient client(Options("Flurry", server.url()));
    client.StartSession(kTestFlurryKey, false);
    // Three and not more: the unknown id in each reply must not be counted as a delivery.
    ASSERT_TRUE(Eventually([&] { return client.delivery().Delivered() == 3; }));
    EXPECT_EQ(client.delivery().OutboxSize(), 0u);
    const auto requests = server.requests();
    // One event is accepted per request, so the requests shrink from 3 events to 2 to 1, and the
    // last holds the timed "revive" alone.
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0]["api_key"], kTestFlurryKey);
    EXPECT_EQ(requests[0]["events"].size(), 3u);
    EXPECT_EQ(requests[1]["events"].size(), 2u);
    EXPECT_EQ(requests[2]["events"].size(), 1u);
    EXPECT_EQ(requests[0]["events"][0]["params"], (Json{{"PP", "lnum:12;:NA"}}));
    EXPECT_EQ(requests[2]["events"][0]["timed"], "start");
    // Looks at the first request alone, since the events not yet accepted are meant to appear
    // again. The third one is sent three times in all.
    for (const auto& [id, count] : Sightings({requests[0]}))
        EXPECT_EQ(count, 1) << id;
    EXPECT_EQ(client.delivery().Delivered(), 3u);
}

TEST_F(AnalyticsUploadTest, NoEndpointOrAnInsecureOneSendsNothingAndKeepsTheEvents) {
    HttpTestServer server([](const Json&, int) { return Reply{}; });
    for (const std::string& url : {std::string(), std::string("http://analytics.example.com/upload")}) {
        SCOPED_TRACE(url);
        // Gives each address an empty outbox, so the single event logged below makes the expected
        // size 1.
        std::filesystem::remove_all(fixture_.dataDir() / "analytics");
        FlurryClient client(Options("Flurry", url));
        client.StartSession(kTestFlurryKey, false);
        client.LogEvent("level_win", {});
        client.delivery().Flush();
        EXPECT_EQ(client.delivery().OutboxSize(), 1u);
    }
    // Without a key nothing can be sent either, even to a good endpoint.
    FlurryClient keyless(Options("Flurry", server.url()));
    keyless.StartSession("", false);
    keyless.LogEvent("level_win", {});
    keyless.delivery().Flush();
    // Nothing can be polled for when no request is expected, so the test waits 100 ms, longer than
    // the 80 ms cap on the retry delay, to give an unwanted upload time to arrive.
    std::this_thread::sleep_for(kQuickRetry * 5);
    EXPECT_TRUE(server.requests().empty());
    // One event was left by the last pass of the loop and one was logged by this client, both in
    // the same file.
    EXPECT_EQ(keyless.delivery().OutboxSize(), 2u);
}

TEST_F(AnalyticsUploadTest, EventsLeftByAnUnreachableServerAreSentInTheNextRun) {
    std::vector<std::string> names = {"a", "b"};
    {
        // Nothing listens on a port we just closed.
        std::string deadUrl;
        {
            // The server is destroyed at the end of this block and only its address is kept, so
            // connecting to it fails.
            HttpTestServer gone([](const Json&, int) { return Reply{}; });
            deadUrl = gone.url();
        }
        FlurryClient client(Options("Flurry", deadUrl));
        client.StartSession(kTestFlurryKey, false);
        for (const auto& n : names)
            client.LogEvent(n, {});
        // Waits for a real failed attempt, so the events survive an upload that went wrong and not
        // just one that never began.
        ASSERT_TRUE(Eventually([&] { return client.delivery().FailedAttempts() >= 1; }));
    }
    HttpTestServer server([](const Json& request, int) {
        Json accepted = Json::array();
        for (const auto& e : request["events"])
            accepted.push_back(e["insert_id"]);
        return Reply{200, Json{{"accepted", accepted}}.dump()};
    });
    // This client logs nothing itself, so whatever it delivers was read from the outbox.
    FlurryClient next(Options("Flurry", server.url()));
    next.StartSession(kTestFlurryKey, false);
    ASSERT_TRUE(Eventually([&] { return next.delivery().Delivered() == names.size(); }));
    EXPECT_EQ(next.delivery().OutboxSize(), 0u);
    std::vector<std::string> sent;
    for (const auto& r : server.requests())
        for (const auto& e : r["events"])
            sent.push_back(e["event"]);
    // Comparing lists and not sets also catches a changed order or an event sent twice.
    EXPECT_EQ(sent, names);
}

namespace {
// Publishes a topic every frame, as screens and match code do.
class Publisher : public engine::Component {
public:
    // Each frame publishes one message with a new number, starting at 1, so the number of frames
    // run gives the least number of events each outbox should receive.
    void Update() override {
        vexmoor::brenlo::MessageBroker::Publish("//ingame/enemy_destroyed", "current_level",
                                                std::to_string(++frames));
    }
    int frames = 0;
};
}  // namespace

TEST_F(AnalyticsUploadTest, AHungServerNeverHoldsUpTheFrameLoopOrTheOutboxOrTheExit) {
    HttpTestServer server([](const Json&, int) { return Reply{}; });
    // Held before any client exists, so no upload can be answered before the test relies on it
    // hanging.
    server.Hold();
    // The settings must be on disk before AnalyticsManager::Init() below, and both providers point
    // at the held server.
    fixture_.WriteSettings(Json::array({vexmoor::test::Setting("Flurry", true, {{"url", server.url()}}),
                                        vexmoor::test::Setting("Amplitude", true, {{"url", server.url()}})}));
    vexmoor::test::TestEngine game(
        [](engine::Scene& scene) { scene.CreateGameObject("publisher").AddComponent<Publisher>(); });
    AnalyticsManager::Init();  // after the engine's start, which ends any router a test left
    ASSERT_TRUE(AnalyticsManager::IsInitialized());
    constexpr int kFrames = 120;
    game.Frames(kFrames);
    // One request per provider is open at this point. The second run of frames therefore happens
    // entirely while both uploads hang.
    ASSERT_TRUE(Eventually([&] { return server.inFlight() == 2; }));  // both uploads are stuck
    game.Frames(kFrames);
    // Every frame's event reached both outboxes while the uploads hung.
    EXPECT_GE(fixture_.Received("Flurry").size(), static_cast<std::size_t>(2 * kFrames));
    EXPECT_GE(fixture_.Received("Amplitude").size(), static_cast<std::size_t>(2 * kFrames));
    // Ending the run abandons the hung uploads rather than waiting for them; the events stay.
    const auto before = std::chrono::steady_clock::now();
    AnalyticsManager::Shutdown();
    // A shutdown that waited for a hung request could last until its timeout, so finishing within
    // half the default one shows that it did not wait.
    EXPECT_LT(std::chrono::steady_clock::now() - before, DeliveryOptions{}.requestTimeout / 2);
    // Rules out that the shutdown was quick because the server had replied after all.
    EXPECT_EQ(server.answered(), 0);
    EXPECT_GE(AnalyticsFixture::ReadRecords(fixture_.Outbox("Flurry")).size(),
              static_cast<std::size_t>(2 * kFrames));
}
