/*
 * Names the analytics services as strings, the form in which a provider looks up its settings and
 * names its outbox file, and lists some of them as an enum.
 */
#pragma once

namespace vexmoor::brenlo::analytics {

struct ProviderTypes {
    static constexpr const char* Amplitude = "Amplitude";
    static constexpr const char* GoogleAnalytics = "GoogleAnalytics";
    static constexpr const char* Flurry = "Flurry";
    static constexpr const char* Localytics = "Localytics";
    static constexpr const char* Kochava = "Kochava";
};

// Only Amplitude and Flurry have providers.
enum class ProviderTypeEnum { GoogleAnalytics = 0, Flurry = 1, Localytics = 2, Amplitude = 3 };

}  // namespace vexmoor::brenlo::analytics
