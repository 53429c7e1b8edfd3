#pragma once
#include <functional>
#include <map>
#include <string>

namespace engine {

// A message from the push service, as the game sees it.
struct PushMessage {
    std::string title;
    std::string body;
    std::map<std::string, std::string> data;
};

// The push-notification service client. Set the handlers and the foreground choice, then Start; the
// service answers later with a device token. Handlers run on the main thread (a backend whose service calls
// back from elsewhere must queue the calls); one that throws is logged and the others still run.
class PushService {
public:
    using TokenHandler = std::function<void(const std::string& token)>;
    using MessageHandler = std::function<void(const PushMessage& message)>;

    virtual ~PushService() = default;
    virtual void Start(const std::string& appId, const std::string& senderId) = 0;
    virtual bool started() const = 0;

    void SetTokenHandler(TokenHandler handler) { onToken_ = std::move(handler); }
    void SetReceivedHandler(MessageHandler handler) { onReceived_ = std::move(handler); }  // arrived
    void SetOpenedHandler(MessageHandler handler) { onOpened_ = std::move(handler); }  // tapped by the player
    // Whether a message arriving while the game is in front is shown in the tray too.
    void SetDisplayInForeground(bool display) { displayInForeground_ = display; }
    bool displayInForeground() const { return displayInForeground_; }

protected:
    void DeliverToken(const std::string& token);
    void DeliverReceived(const PushMessage& message);
    void DeliverOpened(const PushMessage& message);

private:
    TokenHandler onToken_;
    MessageHandler onReceived_;
    MessageHandler onOpened_;
    bool displayInForeground_ = true;
};

// Desktop: no push service to register with, so no token ever comes; the start is logged.
class DesktopPushService final : public PushService {
public:
    void Start(const std::string& appId, const std::string& senderId) override;
    bool started() const override { return started_; }

private:
    bool started_ = false;
};

}  // namespace engine
