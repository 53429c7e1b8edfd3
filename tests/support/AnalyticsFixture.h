/*
 * Sets up analytics configuration on disk and reads back what the providers recorded. The fixture
 * writes the game settings when constructed; a test adds its provider list with WriteSettings,
 * built from Setting entries, lets the game send events, and then compares Received or
 * ReceivedNames. Records pass through a delivery queue to one file per provider, so reading
 * flushes that queue first.
 */
#pragma once
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "game/brenlo/analytics/AmplitudeProvider.h"
#include "game/brenlo/analytics/AnalyticsManager.h"
#include "game/brenlo/analytics/FlurryProvider.h"
#include "support/DataFixture.h"

namespace vexmoor::test {

inline constexpr const char* kTestAmplitudeKey = "0123456789abcdef0123456789abcdef";
inline constexpr const char* kTestFlurryKey = "KEYFLURRY0123456789Z";

// A fresh data folder with service keys and a given "jsons/analytics" copy; reads back what each
// provider's client put into its outbox.
class AnalyticsFixture : public DataFixture {
public:
    AnalyticsFixture() {
        WriteAsset("GameSettings.json", nlohmann::json{{"PUSH_APPID", "app"},
                                                       {"PUSH_SENDER_ID", "sender"},
                                                       {"FlurryApiKey", kTestFlurryKey},
                                                       {"AmplitudeApiKey", kTestAmplitudeKey}}
                                            .dump());
    }
    void WriteSettings(const nlohmann::json& settings) {
        // Wraps the value under an "analytics" key, so callers pass only the inner part.
        WriteData("jsons/analytics.json", nlohmann::json{{"analytics", settings}}.dump());
    }

    std::filesystem::path Outbox(const std::string& provider) const {
        return dataDir() / "analytics" / (provider + ".jsonl");
    }
    // Every record the provider's client wrote, once its queue reached the disk.
    std::vector<nlohmann::json> Received(const std::string& provider) const {
        const auto& providers = brenlo::analytics::AnalyticsManager::Providers();
        // A provider that is not registered has nothing to flush, but its outbox file is still
        // read. Of the two casts at most one applies.
        if (const auto* p = providers.Get(provider)) {
            if (auto* f = dynamic_cast<brenlo::analytics::FlurryProvider*>(p->get()))
                f->client()->delivery().Flush();
            if (auto* a = dynamic_cast<brenlo::analytics::AmplitudeProvider*>(p->get()))
                a->client()->delivery().Flush();
        }
        return ReadRecords(Outbox(provider));
    }
    std::vector<std::string> ReceivedNames(const std::string& provider) const {
        std::vector<std::string> names;
        // Keeps file order and duplicates, so a test can check sequence and repeats. Every record
        // needs a string under "event".
        for (const auto& r : Received(provider))
            names.push_back(r["event"].get<std::string>());
        return names;
    }

    // Expects one JSON value per line and does not flush. Blank lines are skipped, while a
    // malformed line makes the parser throw.
    static std::vector<nlohmann::json> ReadRecords(const std::filesystem::path& file) {
        std::vector<nlohmann::json> records;
        std::istringstream lines(ReadFile(file));
        for (std::string line; std::getline(lines, line);)
            if (!line.empty()) records.push_back(nlohmann::json::parse(line));
        return records;
    }
};

// A provider setting of "jsons/analytics".
inline nlohmann::json Setting(const std::string& provider, bool active,
                              nlohmann::json extra = nlohmann::json::object()) {
    nlohmann::json s = {{"prov", provider}, {"isact", active}};
    // Keys in `extra` win over the two above, so {"isact": false} would replace `active`. It must
    // be an object, since update throws on other JSON types, null included.
    s.update(extra);
    return s;
}

// Waits (up to a generous bound) for a condition another thread makes true.
inline bool Eventually(const std::function<bool()>& condition,
                       std::chrono::milliseconds limit = std::chrono::milliseconds(10'000)) {
    // The steady clock keeps the limit unaffected by changes to the system time.
    const auto end = std::chrono::steady_clock::now() + limit;
    // The condition is tested before the deadline, so it runs at least once even with a limit of
    // zero, and once more after the last sleep. It runs on the calling thread, so it must read the
    // other thread's state in a synchronised way.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

}  // namespace vexmoor::test
