/*
 * Checks the file that holds analytics records until they are delivered: that it survives
 * restarts, drops unreadable lines, stays within its capacity and removes records by id. A run is
 * a FlurryClient that opens the outbox, logs and is destroyed; the file is then read back, or
 * loaded by a separate AnalyticsOutbox as a later process would do. All runs in a test share one
 * file, so a client must be flushed or gone before that file is read.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "support/AnalyticsFixture.h"

using namespace vexmoor::brenlo::analytics;
using vexmoor::test::AnalyticsFixture;
using vexmoor::test::DataFixture;
using Json = nlohmann::json;

namespace {

class AnalyticsOutboxTest : public ::testing::Test {
protected:
    DeliveryOptions Options(std::size_t capacity = DeliveryOptions::kOutboxCapacity) {
        DeliveryOptions options;
        options.outboxFile = fixture_.Outbox("Flurry");
        options.outboxCapacity = capacity;
        return options;
    }
    // The session has to start first, as LogEvent throws without one. Callers read the file as
    // soon as this returns, so they rely on the client's destructor having written everything.
    void LogRun(const std::vector<std::string>& names,
                std::size_t capacity = DeliveryOptions::kOutboxCapacity) {
        FlurryClient client(Options(capacity));
        client.StartSession(vexmoor::test::kTestFlurryKey, false);
        for (const auto& n : names)
            client.LogEvent(n, {});
    }  // the client goes as the app does at exit
    // Reads the file and not a client's memory, so the result is what a later start would find.
    std::vector<std::string> Names() {
        std::vector<std::string> names;
        for (const auto& r : AnalyticsFixture::ReadRecords(fixture_.Outbox("Flurry")))
            names.push_back(r["event"]);
        return names;
    }
    AnalyticsFixture fixture_;
};

}  // namespace

TEST_F(AnalyticsOutboxTest, EventsSurviveRestartsInOrderWithoutDuplicates) {
    LogRun({"a", "b", "c"});
    LogRun({"d", "e"});
    EXPECT_EQ(Names(), (std::vector<std::string>{"a", "b", "c", "d", "e"}));
    std::set<std::string> ids;
    for (const auto& r : AnalyticsFixture::ReadRecords(fixture_.Outbox("Flurry"))) {
        for (const char* field : {"event", "time", "session", "user", "insert_id", "params"})
            EXPECT_TRUE(r.contains(field)) << field;
        ids.insert(r["insert_id"]);
    }
    // A set merges equal values, so five ids prove that none repeats, neither within a run nor
    // between the two.
    EXPECT_EQ(ids.size(), 5u);
    AnalyticsOutbox reread(fixture_.Outbox("Flurry"), DeliveryOptions::kOutboxCapacity, "Flurry");
    EXPECT_EQ(reread.Size(), 5u);
}

TEST_F(AnalyticsOutboxTest, ALineTornByACrashIsDroppedAndLaterLinesStayWhole) {
    LogRun({"a", "b"});
    {
        // Opened for appending to keep the two whole lines, and closed by the inner scope before
        // the next run reads the file.
        std::ofstream out(fixture_.Outbox("Flurry"), std::ios::app);
        // Cut inside a string and without a line end. If the next record were simply appended, it
        // would join this fragment on one line and be lost with it.
        out << R"({"event":"half","insert_id":"x)";
    }
    LogRun({"c"});
    EXPECT_EQ(Names(), (std::vector<std::string>{"a", "b", "c"}));  // every line parses again
}

TEST_F(AnalyticsOutboxTest, ALineNestedThousandsDeepIsDroppedAsUnreadable) {
    LogRun({"a"});
    {
        std::ofstream out(fixture_.Outbox("Flurry"), std::ios::app);
        // The brackets balance and the line is complete, so its depth alone is what makes it
        // unreadable. A parser that recursed for each bracket could run out of stack here.
        out << R"({"event":"deep","insert_id":"x","params":)" << std::string(30'000, '[')
            << std::string(30'000, ']') << "}\n";
    }
    LogRun({"b"});  // reading the outbox rewrites it without the line
    EXPECT_EQ(Names(), (std::vector<std::string>{"a", "b"}));
}

TEST_F(AnalyticsOutboxTest, AFullOutboxDropsTheOldestCountsAndLogs) {
    constexpr std::size_t kCapacity = 10;  // a full outbox keeps room for a tenth of it
    std::vector<std::string> names;
    for (int i = 0; i < 12; ++i)
        names.push_back("e" + std::to_string(i));
    std::vector<std::string> warnings;
    // The sink refers to the local `warnings`, so the previous sink has to be back before that
    // vector goes. It is restored after the client's scope, which keeps lines logged during its
    // destruction.
    engine::Log::Sink previous =
        engine::Log::SetSink([&](engine::LogLevel, std::string_view line) { warnings.emplace_back(line); });
    {
        FlurryClient client(Options(kCapacity));
        client.StartSession("", false);
        for (const auto& n : names) {
            client.LogEvent(n, {});
            client.delivery().Flush();  // one record at a time, as a slow game would write them
        }
        // The eleventh record overflows: down to nine, then the twelfth fills it to ten.
        EXPECT_EQ(client.delivery().Dropped(), 2u);
        EXPECT_EQ(client.delivery().OutboxSize(), 10u);
    }
    engine::Log::SetSink(std::move(previous));
    // e0 and e1 were dropped to get from eleven records to nine, so e2 to e11 remain, oldest
    // first.
    EXPECT_EQ(Names(), (std::vector<std::string>(names.begin() + 2, names.end())));
    bool logged = false;
    for (const auto& w : warnings)
        logged =
            logged || (w.find("outbox full") != std::string::npos && w.find("dropped") != std::string::npos);
    EXPECT_TRUE(logged);

    // A file left larger than the cap (an older build with a larger one) is cut to the cap on load.
    AnalyticsOutbox smaller(fixture_.Outbox("Flurry"), 4, "Flurry");
    EXPECT_EQ(smaller.Size(), 4u);
    // Ten records cut to four: those removed while loading count as dropped too.
    EXPECT_EQ(smaller.Dropped(), 6u);
}

TEST_F(AnalyticsOutboxTest, RemovingByInsertIdKeepsTheRestOnDisk) {
    LogRun({"a", "b", "c"});
    AnalyticsOutbox outbox(fixture_.Outbox("Flurry"), DeliveryOptions::kOutboxCapacity, "Flurry");
    // Peek leaves the records where they are: b is in this batch and is still in the file
    // afterwards.
    const auto batch = outbox.Peek(2);
    ASSERT_EQ(batch.size(), 2u);
    // An id that matches no record is passed over and does not stop the removal of the others.
    outbox.Remove({batch[0]["insert_id"].get<std::string>(), "not-there"});
    // The outbox is still open here, so the removal must have reached the disk without waiting for
    // its destructor.
    EXPECT_EQ(Names(), (std::vector<std::string>{"b", "c"}));
    EXPECT_EQ(outbox.Peek(10).size(), 2u);
}
