#pragma once
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "game/data/BaseConfig.h"

namespace vexmoor::brenlo::analytics {

struct AnalyticsSettingsJSONFields {
    static constexpr const char* JSONFileName = "jsons/analytics";
    static constexpr const char* RootKey = "analytics";
    static constexpr const char* Provider = "prov";
    static constexpr const char* IsActive = "isact";
    static constexpr const char* Exclude = "excl";
    static constexpr const char* Groups = "grp";
    static constexpr const char* GroupId = "id";
    static constexpr const char* Include = "incl";
    // Where the provider's client uploads its outbox; absent or empty keeps every event on the device.
    static constexpr const char* UploadUrl = "url";
};

// One group of a provider setting: players of this group get only the events it includes.
class AnalyticsGroup : public BaseModel {
public:
    explicit AnalyticsGroup(JsonDocument doc);
    // Id() is the record's "id".
    const std::vector<std::string>& IncludeEvents() const { return include_; }
    bool Includes(const std::string& eventName) const { return includeSet_.contains(eventName); }

private:
    std::vector<std::string> include_;            // read once and kept
    std::unordered_set<std::string> includeSet_;  // the same, for the per-event test
};

// One provider's setting in "jsons/analytics".
class AnalyticsSetting : public BaseModel {
public:
    explicit AnalyticsSetting(JsonDocument doc);
    std::string ProviderType() const;
    bool IsActive() const { return active_; }
    const std::vector<std::string>& ExcludeEvents() const { return exclude_; }
    bool Excludes(const std::string& eventName) const { return excludeSet_.contains(eventName); }
    const std::vector<std::shared_ptr<AnalyticsGroup>>& GroupList() const { return groups_; }
    std::string UploadUrl() const;

private:
    bool active_ = false;
    std::vector<std::string> exclude_;
    std::unordered_set<std::string> excludeSet_;
    std::vector<std::shared_ptr<AnalyticsGroup>> groups_;
};

class AnalyticsSettingsManager : public BaseConfig<AnalyticsSettingsManager, AnalyticsSetting> {
public:
    std::string ResourceName() const override { return AnalyticsSettingsJSONFields::JSONFileName; }
    std::optional<std::string> RootKey() const override {
        return std::string(AnalyticsSettingsJSONFields::RootKey);
    }
    const Converter& ItemConverter() const override;
    void Save() override {}  // release data, never written by the game

    static bool IsProviderActive(const std::string& providerType);
    static bool IsEventExcluded(const std::string& providerType, const std::string& eventname);
    static bool IsEventIncluded(const std::string& providerType, const std::string& eventname,
                                const std::string& grpId);
    static bool IsEventIncluded(const std::string& providerType, const std::string& eventName);
    // The first setting of that provider; null when the file has none.
    static std::shared_ptr<AnalyticsSetting> SettingFor(const std::string& providerType);
};

}  // namespace vexmoor::brenlo::analytics
