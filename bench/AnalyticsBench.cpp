// The main thread's cost of one analytics event: publishing "//ingame/level_win" with three parameters
// through the broker, the router and both providers (their clients only hand the record to their
// writer threads). Target: under 20 µs per publish. The counter "x_broker_only" compares it with a
// publish that reaches one empty subscriber, measured in the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

#include "game/brenlo/MessageBroker.h"
#include "game/brenlo/analytics/AnalyticsManager.h"
#include "game/brenlo/analytics/AnalyticsSettingsManager.h"
#include "game/brenlo/analytics/Events.h"
#include "game/match/GameConfig.h"
#include "support/ScratchDataFolders.h"

using namespace vexmoor;
using namespace vexmoor::brenlo;

namespace {

constexpr int kBaselineRounds = 20'000;

const Parameters& LevelWin() {
    static const Parameters parameters{
        {"lnum", std::string("12")}, {"live", std::int64_t{2}}, {"score", std::string("1500")}};
    return parameters;
}

double BrokerOnlySeconds() {
    auto empty = MakeCallback([](const std::string&, const Parameters*) {});
    MessageBroker::Subscribe("//bench/level_win", empty);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kBaselineRounds; ++i)
        MessageBroker::Publish("//bench/level_win", LevelWin());
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    MessageBroker::UnSubscribe("//bench/level_win", empty);
    return took.count() / kBaselineRounds;
}

void BM_PublishThroughAnalytics(benchmark::State& state) {
    const test::ScratchDataFolders folders("vexmoor-bench-analytics",
                                           std::string(VEXMOOR_SOURCE_DIR) + "/resources");
    analytics::AnalyticsManager::Init();  // the shipped settings: both providers, every event
    const double baseline = BrokerOnlySeconds();

    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        MessageBroker::Publish(analytics::EventSubscribeMessages::level_win, LevelWin());
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    const double perPublish = took.count() / static_cast<double>(state.iterations());
    state.counters["us_per_publish"] = perPublish * 1e6;
    state.counters["x_broker_only"] = perPublish / baseline;
    state.counters["providers"] = static_cast<double>(analytics::AnalyticsManager::Providers().size());

    analytics::AnalyticsManager::Shutdown();
    MessageBroker::ResetInstance();
    if (auto settings = analytics::AnalyticsSettingsManager::ExistingInstance()) settings->Clear();
    GameConfig::Unload();
}
BENCHMARK(BM_PublishThroughAnalytics)->Unit(benchmark::kMicrosecond);

}  // namespace
