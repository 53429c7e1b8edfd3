#include "game/coop/NetworkView.h"

#include <cmath>
#include <numbers>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "game/coop/NetGameManager.h"

namespace vexmoor {

using engine::Log;

namespace {

// Views on this client by id. Views are scene objects on the main thread; the table is the process's one
// routing table for the room service, as the room client is one per process.
std::unordered_map<std::int32_t, engine::Ref<NetworkView>>& Views() {
    static std::unordered_map<std::int32_t, engine::Ref<NetworkView>> views;
    return views;
}

constexpr float kDegreesPerRadian = 180.0f / std::numbers::pi_v<float>;

bool Finite(float v) { return std::isfinite(v); }

}  // namespace

std::optional<std::int32_t> CallArgs::Int(std::size_t i) const {
    if (i >= args_.size()) return std::nullopt;
    const auto* v = args_[i].get<std::int32_t>();
    return v ? std::optional<std::int32_t>(*v) : std::nullopt;
}

std::optional<bool> CallArgs::Bool(std::size_t i) const {
    if (i >= args_.size()) return std::nullopt;
    const auto* v = args_[i].get<bool>();
    return v ? std::optional<bool>(*v) : std::nullopt;
}

std::optional<std::string> CallArgs::String(std::size_t i) const {
    if (i >= args_.size()) return std::nullopt;
    const auto* v = args_[i].get<std::string>();
    return v ? std::optional<std::string>(*v) : std::nullopt;
}

std::optional<engine::Vector3> CallArgs::Position(std::size_t i) const {
    if (i >= args_.size()) return std::nullopt;
    const auto* v = args_[i].get<net::Vec3>();
    if (!v || !Finite(v->x) || !Finite(v->y) || !Finite(v->z)) return std::nullopt;
    return engine::Vector3{v->x, v->y, v->z};
}

std::optional<float> CallArgs::RotationZ(std::size_t i) const {
    if (i >= args_.size()) return std::nullopt;
    const auto* q = args_[i].get<net::Quat>();
    if (!q || !Finite(q->x) || !Finite(q->y) || !Finite(q->z) || !Finite(q->w)) return std::nullopt;
    return 2.0f * std::atan2(q->z, q->w) * kDegreesPerRadian;
}

net::Quat ToQuat(float rotationZDegrees) {
    const float half = rotationZDegrees / kDegreesPerRadian / 2.0f;
    return {0, 0, std::sin(half), std::cos(half)};
}

net::Vec3 ToVec3(engine::Vector3 v) { return {v.x, v.y, v.z}; }

void NetworkView::Awake() {
    if (viewId != 0) SetViewId(viewId);
}

void NetworkView::SetViewId(std::int32_t id) {
    auto& views = Views();
    if (registered_) {
        auto it = views.find(viewId);
        if (it != views.end() && it->second.get() == this) views.erase(it);
    }
    viewId = id;
    registered_ = id != 0;
    if (registered_) views[id] = this;
}

void NetworkView::OnDestroy() {
    if (!registered_) return;
    auto& views = Views();
    auto it = views.find(viewId);
    if (it != views.end() && it->second.get() == this) views.erase(it);
    registered_ = false;
}

NetworkView* NetworkView::Find(std::int32_t id) {
    auto& views = Views();
    auto it = views.find(id);
    if (it == views.end()) return nullptr;
    NetworkView* view = it->second.get();
    if (!view) views.erase(it);
    return view;
}

void NetworkView::RPC(const std::string& method, net::CallTarget target, net::Array args) const {
    NetGameManager* m = NetGameManager::Instance.get();
    net::RoomClient* c = m ? m->client() : nullptr;
    if (!c || !c->InRoom()) return;
    c->RemoteCall(viewId, method, target, std::move(args));
}

void NetworkView::SendState(net::Array values) const {
    NetGameManager* m = NetGameManager::Instance.get();
    net::RoomClient* c = m ? m->client() : nullptr;
    if (!c || !c->InRoom()) return;
    c->SendState(viewId, std::move(values));
}

std::int32_t NetworkView::OwnerNumber() const {
    const std::int32_t owner = net::ViewOwner(viewId);
    if (owner != 0) return owner;
    NetGameManager* m = NetGameManager::Instance.get();
    net::RoomClient* c = m ? m->client() : nullptr;
    return c ? c->masterNumber() : 0;
}

bool NetworkView::isMine() const {
    NetGameManager* m = NetGameManager::Instance.get();
    net::RoomClient* c = m ? m->client() : nullptr;
    if (!c || !c->InRoom()) return true;  // nobody else to own it
    return OwnerNumber() == c->localNumber();
}

bool NetworkView::IsFromOwner(std::int32_t sender) const { return sender != 0 && sender == OwnerNumber(); }

bool NetworkView::Dispatch(const net::RemoteCall& call) {
    NetworkView* view = Find(call.view);
    if (!view) {
        if (const auto& unknown = onUnknownView()) {
            unknown(call);
            return true;
        }
        Log::Debug("[NetworkView] {} for unknown view {} dropped", call.method, call.view);
        return false;
    }
    auto it = view->handlers_.find(call.method);
    if (it == view->handlers_.end()) {
        Log::Warning("[NetworkView] view {} has no handler {}; dropped", call.view, call.method);
        return false;
    }
    it->second(call);
    return true;
}

bool NetworkView::DispatchState(const net::State& state) {
    NetworkView* view = Find(state.view);
    if (!view || !view->onState) return false;
    if (!view->IsFromOwner(state.sender)) return false;  // the server checks too; a copy never trusts more
    view->onState(state);
    return true;
}

}  // namespace vexmoor
