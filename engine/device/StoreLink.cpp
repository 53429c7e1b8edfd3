/*
 * Builds the two addresses of a package's store page, joining the package name on unescaped, and
 * returns whatever Application::OpenURL answers for the one that suits the platform.
 */
#include "engine/device/StoreLink.h"

#include "engine/core/Application.h"

namespace engine {

std::string StoreLink::MarketUrl(const std::string& packageName) {
    return "market://details?id=" + packageName;
}

std::string StoreLink::WebUrl(const std::string& packageName) {
    return "https://play.google.com/store/apps/details?id=" + packageName;
}

bool UrlStoreLink::Open(const std::string& packageName) {
    return Application::OpenURL(Application::isMobilePlatform() ? MarketUrl(packageName)
                                                                : WebUrl(packageName));
}

}  // namespace engine
