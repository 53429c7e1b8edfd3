#pragma once
#include <string>

namespace engine {

// The platform's "share with…" sheet for a line of text.
class ShareSheet {
public:
    virtual ~ShareSheet() = default;
    virtual void Share(const std::string& text, const std::string& subject) = 0;
};

// Desktop: no sheet; the text is logged so it can be checked.
class DesktopShareSheet final : public ShareSheet {
public:
    void Share(const std::string& text, const std::string& subject) override;
};

}  // namespace engine
