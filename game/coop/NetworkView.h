#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "net/Messages.h"

namespace vexmoor {

// The arguments of one remote call, read by position and kind. A wrong kind, a missing argument or a
// non-finite number reads as nothing, and the handler drops the call.
class CallArgs {
public:
    explicit CallArgs(const net::Array& args) : args_(args) {}
    std::size_t size() const { return args_.size(); }
    std::optional<std::int32_t> Int(std::size_t i) const;
    std::optional<bool> Bool(std::size_t i) const;
    std::optional<std::string> String(std::size_t i) const;
    std::optional<engine::Vector3> Position(std::size_t i) const;
    std::optional<float> RotationZ(std::size_t i) const;  // the z angle of a quaternion, in degrees

private:
    const net::Array& args_;
};

// The quaternion of a rotation about z, as the wire carries rotations.
net::Quat ToQuat(float rotationZDegrees);
net::Vec3 ToVec3(engine::Vector3 v);

// An object's identity on the network: the same id on every client names the same object. Remote calls
// addressed to the id run the handler registered under the method's name; the state stream reaches
// `onState`. The view's owner (the client that made it, or the room for scene views and the master's
// room objects) is the one whose calls about the object count; handlers check the server-stamped sender.
class NetworkView : public engine::Component {
public:
    using Handler = std::function<void(const net::RemoteCall&)>;

    std::int32_t viewId = 0;

    void Awake() override;
    void OnDestroy() override;

    // Changing the id moves the view in the table of known views.
    void SetViewId(std::int32_t id);
    void On(const std::string& method, Handler handler) { handlers_[method] = std::move(handler); }
    std::function<void(const net::State&)> onState;

    // Sends through this view; nothing happens outside a room.
    void RPC(const std::string& method, net::CallTarget target, net::Array args = {}) const;
    void SendState(net::Array values) const;

    // The owner's player number, or that of the master for the room's views.
    std::int32_t OwnerNumber() const;
    bool isMine() const;                          // this client owns the view
    bool IsFromOwner(std::int32_t sender) const;  // the sender owns it

    // Routing from the room service.
    static bool Dispatch(const net::RemoteCall& call);
    static bool DispatchState(const net::State& state);
    static NetworkView* Find(std::int32_t id);
    // Calls for a view this device no longer has (a kill report on an enemy already gone) go here.
    [[nodiscard]] static std::function<void(const net::RemoteCall&)>& onUnknownView();

private:
    std::map<std::string, Handler> handlers_;
    bool registered_ = false;
};

}  // namespace vexmoor
