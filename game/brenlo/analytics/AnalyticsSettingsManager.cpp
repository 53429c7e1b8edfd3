/*
 * Reads the analytics settings and answers which provider may receive which event. Each setting
 * takes its switch, exclusion list and groups out of the JSON once, when it is constructed, and
 * keeps sets beside the lists for lookup by name. The static queries find the setting by provider
 * name on each call. A provider without a setting counts as inactive, though the two event queries
 * on their own would let its events pass.
 */
#include "game/brenlo/analytics/AnalyticsSettingsManager.h"

#include "engine/core/Log.h"
#include "game/progress/PlayerProfile.h"

namespace vexmoor::brenlo::analytics {

using F = AnalyticsSettingsJSONFields;

AnalyticsGroup::AnalyticsGroup(JsonDocument doc) : BaseModel(std::move(doc)) {
    include_ = GetStringList(F::Include);
    includeSet_.insert(include_.begin(), include_.end());
}

AnalyticsSetting::AnalyticsSetting(JsonDocument doc) : BaseModel(std::move(doc)) {
    try {
        // A value of the wrong type costs only this field: the error is logged and the exclusions
        // and groups are still read.
        active_ = GetBool(F::IsActive);  // false when absent
    } catch (const JsonValueError&) {
        engine::Log::Error("[AnalyticsSettings] {}.json: {} of provider {} is not a boolean; inactive",
                           F::JSONFileName, F::IsActive, ProviderType());
    }
    exclude_ = GetStringList(F::Exclude);
    excludeSet_.insert(exclude_.begin(), exclude_.end());
    if (auto groups = GetModelListFromArray<AnalyticsGroup>(
            F::Groups, [](JsonDocument d) { return std::make_shared<AnalyticsGroup>(std::move(d)); }))
        groups_ = std::move(*groups);
}

// An absent field reads as an empty string here and in UploadUrl(), so callers cannot tell the two
// cases apart.
std::string AnalyticsSetting::ProviderType() const { return GetString(F::Provider).value_or(""); }
std::string AnalyticsSetting::UploadUrl() const { return GetString(F::UploadUrl).value_or(""); }

const AnalyticsSettingsManager::Converter& AnalyticsSettingsManager::ItemConverter() const {
    static const Converter convert = [](JsonDocument d) {
        return std::make_shared<AnalyticsSetting>(std::move(d));
    };
    return convert;
}

std::shared_ptr<AnalyticsSetting> AnalyticsSettingsManager::SettingFor(const std::string& providerType) {
    // The local pointer keeps the list alive during the search. Callers must expect a null result
    // when no setting has that provider name.
    auto items = Instance()->Items();
    return Util::FirstOrDefault(items.get(),
                                [&](const auto& s) { return s->ProviderType() == providerType; });
}

bool AnalyticsSettingsManager::IsProviderActive(const std::string& providerType) {
    auto setting = SettingFor(providerType);
    return setting && setting->IsActive();
}

bool AnalyticsSettingsManager::IsEventExcluded(const std::string& providerType,
                                               const std::string& eventname) {
    auto setting = SettingFor(providerType);
    return setting && setting->Excludes(eventname);
}

bool AnalyticsSettingsManager::IsEventIncluded(const std::string& providerType, const std::string& eventname,
                                               const std::string& grpId) {
    auto setting = SettingFor(providerType);
    // Inclusion is the default. With groups "1" and "2" listed, id "3" matches neither and the
    // event passes, while id "2" gets that group's own answer. The first group with the id
    // decides.
    if (!setting) return true;
    for (const auto& group : setting->GroupList())
        if (group->Id() == grpId) return group->Includes(eventname);
    return true;
}

bool AnalyticsSettingsManager::IsEventIncluded(const std::string& providerType,
                                               const std::string& eventName) {
    // Group ids are compared as text, so the number 2 is looked up as "2". It is read on each
    // call, so a changed group applies from the next event.
    return IsEventIncluded(providerType, eventName, std::to_string(PlayerProfile::GroupId));
}

}  // namespace vexmoor::brenlo::analytics
