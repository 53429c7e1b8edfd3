/*
 * Keeps one room connection alive across scenes and, where needed, hosts the server it talks to.
 * Ensure creates the component, Awake claims the shared instance, Connect builds a fresh client
 * from the settings, and Update drives it. Listeners are held in a list of the service's own as
 * well as in the client, because a reconnection replaces the client.
 */
#include "game/coop/RoomService.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Objects.h"
#include "engine/core/SceneManager.h"
#include "game/match/GameConfig.h"
#include "net/RoomClient.h"
#include "rooms/EmbeddedServer.h"

namespace vexmoor {

// Defined here, where EmbeddedServer is a complete type; the header only forward-declares it, and
// unique_ptr needs the full type to delete it.
RoomService::RoomService() = default;
RoomService::~RoomService() = default;

RoomService& RoomService::Ensure() {
    if (RoomService* existing = instance.get()) return *existing;
    auto& holder = engine::SceneManager::GetActiveScene().CreateGameObject("RoomService");
    return holder.AddComponent<RoomService>();
}

void RoomService::Awake() {
    // A second service removes itself and leaves the first one's instance and connection alone.
    if (instance && instance != this) {
        engine::Destroy(gameObject());
        return;
    }
    engine::DontDestroyOnLoad(gameObject());
    instance = this;
}

void RoomService::Connect() { Connect(GameConfig::BundleVersion); }

void RoomService::AddListener(net::RoomListener* listener) {
    // A repeated registration is ignored, so a listener is attached once to each client.
    if (std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end()) return;
    listeners_.push_back(listener);
    if (client_) client_->AddListener(listener);
}

void RoomService::RemoveListener(net::RoomListener* listener) {
    std::erase(listeners_, listener);
    if (client_) client_->RemoveListener(listener);
}

void RoomService::Connect(const std::string& gameVersion) {
    if (client_ && client_->state() != net::ClientState::Disconnected) return;
    address_ = addressOverride.value_or(GameConfig::RoomServer());
    if (!embedded_) {
        // A null result means no server was started here, and the configured address stays in use.
        embedded_ = rooms::EmbeddedServer::StartIfFree(address_);
        if (embedded_) {
            address_ = embedded_->endpoint().ToString();  // a port of 0 lets the system choose
            engine::Log::Info("[RoomService] no server on this machine; serving rooms at {}", address_);
        }
    }
    net::RoomClientSettings settings = clientSettings;
    settings.address = address_;
    settings.gameVersion = gameVersion;
    client_ = std::make_unique<net::RoomClient>(settings);
    // Listeners are attached before Connect so that they are in place for its first callbacks.
    for (net::RoomListener* listener : listeners_)
        client_->AddListener(listener);
    client_->Connect();
}

void RoomService::Update() {
    if (client_) client_->Service();
}

void RoomService::OnApplicationPause(bool paused) {
    if (client_) client_->OnApplicationPause(paused);
}

void RoomService::OnDestroy() {
    // A duplicate being destroyed must not clear the reference to the real service.
    if (instance == this) instance = nullptr;
    // The client disconnects and goes before the embedded server it may be talking to.
    if (client_) client_->Disconnect();
    client_.reset();
    embedded_.reset();
}

}  // namespace vexmoor
