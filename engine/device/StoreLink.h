#pragma once
#include <string>

namespace engine {

// The app's page in the platform's store (rating, share texts).
class StoreLink {
public:
    virtual ~StoreLink() = default;
    // Opens the store page of the package ("com.example.game"); false when nothing could open it.
    virtual bool Open(const std::string& packageName) = 0;

    static std::string MarketUrl(const std::string& packageName);  // opens the store app on a phone
    static std::string WebUrl(const std::string& packageName);     // the same page in a browser
};

// Opens the page through Application::OpenURL: the store app's link on a phone, the web page elsewhere.
class UrlStoreLink final : public StoreLink {
public:
    bool Open(const std::string& packageName) override;
};

}  // namespace engine
