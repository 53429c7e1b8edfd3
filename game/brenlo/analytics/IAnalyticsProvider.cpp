/*
 * Supplies what the providers share: turning parameter values into text, converting between the
 * two dictionary kinds, choosing the delivery options and logging failures. Typed values pass
 * through ToText on their way to a string-only service. DefaultDeliveryOptions ties a provider's
 * name to its outbox file and its settings entry.
 */
#include "game/brenlo/analytics/IAnalyticsProvider.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "game/brenlo/analytics/AnalyticsSettingsManager.h"
#include "game/data/DataFolders.h"

namespace vexmoor::brenlo::analytics {

namespace {
constexpr const char* kOutboxFolder = "analytics";
constexpr const char* kOutboxExtension = ".jsonl";
}  // namespace

std::string ToText(const ParamValue& value) {
    struct Visitor {
        std::string operator()(const std::string& s) const { return s; }
        std::string operator()(std::int64_t n) const { return std::to_string(n); }
        // The fmt default is the shortest text that reads back as the same number, so 0.1 gives
        // "0.1", where std::to_string would give "0.100000".
        std::string operator()(double d) const { return fmt::format("{}", d); }
        std::string operator()(bool b) const { return b ? "True" : "False"; }
    };
    return std::visit(Visitor{}, value);
}

std::string IAnalyticsProvider::ToString() const {
    return fmt::format("[IAnalyticsProvider: ProviderName={}, IsInitialized={}]", ProviderName(),
                       IsInitialized() ? "True" : "False");
}

std::optional<StringParameters> IAnalyticsProvider::ConvertToStringDictionary(
    const ObjectParameters* dictionary) {
    // Null gives no value, while an empty dictionary gives an empty one, so callers can tell the
    // two apart.
    if (!dictionary) return std::nullopt;
    StringParameters out;
    for (const auto& [key, value] : *dictionary)
        out.Set(key, ToText(value));
    return out;
}

// Does not undo the conversion above: each value goes in as a string, so a number 3 that became
// "3" stays the text "3".
std::optional<ObjectParameters> IAnalyticsProvider::ConvertToObjectDictionary(
    const StringParameters* dictionary) {
    if (!dictionary) return std::nullopt;
    ObjectParameters out;
    for (const auto& [key, value] : *dictionary)
        out.Set(key, value);
    return out;
}

// For "Flurry" the outbox is analytics/Flurry.jsonl under the persistent data folder. Without a
// settings entry uploadUrl stays empty, and StartUploads then starts no uploader.
DeliveryOptions IAnalyticsProvider::DefaultDeliveryOptions(const std::string& providerName) {
    DeliveryOptions options;
    options.outboxFile = std::filesystem::path(DataFolders::Current().persistentData) / kOutboxFolder /
                         (providerName + kOutboxExtension);
    if (auto setting = AnalyticsSettingsManager::SettingFor(providerName))
        options.uploadUrl = setting->UploadUrl();
    return options;
}

void IAnalyticsProvider::LogFailure(const char* operation, const std::string& eventName,
                                    const char* what) const noexcept {
    // Naming the provider or formatting the message may itself throw, and an exception leaving
    // this noexcept function would terminate the game, so it is dropped here.
    try {
        engine::Log::Error("[{}] {} {} failed: {}", ProviderName(), operation, eventName, what);
    } catch (...) {
    }
}

}  // namespace vexmoor::brenlo::analytics
