#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "net/RoomClient.h"

namespace rooms {
class EmbeddedServer;
}

namespace vexmoor {

// The game's connection to the room service, on a long-lived object: it owns the client, services it
// once a frame (so its callbacks arrive on the main thread between frames) and passes pauses on. When the
// configured server is on this machine and nothing serves it, the same server runs on a thread of the
// game's own, so two instances on one machine can play together with no set-up.
class RoomService : public engine::Component {
public:
    static inline engine::Ref<RoomService> instance;
    // A script's choice of server ("rooms" command); otherwise the settings file's.
    static inline std::optional<std::string> addressOverride;
    // The client's timeouts and pacing for the next connection; the address and the game version are
    // filled in by Connect. Tests shorten the waits here.
    static inline net::RoomClientSettings clientSettings;

    static RoomService& Ensure();  // the one service object, made on first use

    // Does nothing while connecting or connected. Only clients of the same game version meet.
    void Connect(const std::string& gameVersion);
    void Connect();  // with the build's version
    // Listeners stay with the service across reconnections (each connection is a new client).
    void AddListener(net::RoomListener* listener);
    void RemoveListener(net::RoomListener* listener);
    net::RoomClient* client() { return client_.get(); }
    bool hasEmbeddedServer() const { return embedded_ != nullptr; }
    const std::string& address() const { return address_; }

    void Awake() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

    RoomService();
    ~RoomService() override;

private:
    std::unique_ptr<rooms::EmbeddedServer> embedded_;
    std::unique_ptr<net::RoomClient> client_;
    std::string address_;
    std::vector<net::RoomListener*> listeners_;
};

}  // namespace vexmoor
