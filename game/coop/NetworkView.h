#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "engine/core/Component.h"
#include "game/coop/RemoteCalls.h"
#include "net/Messages.h"

namespace vexmoor {

// An object's identity on the network: the same id on every client names the same object. Remote calls
// addressed to the id run the handler registered under the call's entry (game/coop/RemoteCalls.h) once the
// entry's sender rule and arguments hold; the state stream reaches `onState`. The view's owner (the client
// that made it, or the room for scene views and the master's room objects) is the one whose state counts.
class NetworkView : public engine::Component {
public:
    using Handler = std::function<void(const ReceivedCall&)>;

    std::int32_t viewId = 0;

    void Awake() override;
    void OnDestroy() override;

    // Changing the id moves the view in the table of known views.
    void SetViewId(std::int32_t id);
    void On(const RemoteCallSpec& call, Handler handler) {
        handlers_[call.name] = {&call, std::move(handler)};
    }
    std::function<void(const net::State&)> onState;

    // Sends through this view to the entry's target; nothing happens outside a room, and arguments the entry
    // refuses are logged and not sent.
    void RPC(const RemoteCallSpec& call, net::Array args = {}) const;
    void SendState(net::Array values) const;

    // The owner's player number, or that of the master for the room's views.
    std::int32_t OwnerNumber() const;
    bool isMine() const;                          // this client owns the view
    bool IsFromOwner(std::int32_t sender) const;  // the sender owns it

    // Routing from the room service.
    static bool Dispatch(const net::RemoteCall& call);
    // Runs the handler of the call's entry if the call passes its checks in `room`; a refused call is logged.
    bool Receive(const net::RemoteCall& call, const CallRoom& room) const;
    static bool DispatchState(const net::State& state);
    static NetworkView* Find(std::int32_t id);
    // Calls for a view this device no longer has (a kill report on an enemy already gone) go here.
    [[nodiscard]] static std::function<void(const net::RemoteCall&)>& onUnknownView();

private:
    struct Registered {
        const RemoteCallSpec* call = nullptr;
        Handler handler;
    };
    std::map<std::string, Registered, std::less<>> handlers_;
    bool registered_ = false;
};

}  // namespace vexmoor
