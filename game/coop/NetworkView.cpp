/*
 * Keeps the table from network id to view and uses it to route traffic between the room client and
 * scene objects. Outgoing calls and states leave through RPC and SendState, which do nothing
 * outside a room. Incoming ones enter through Dispatch and DispatchState, which find the view by
 * id, check the message and run its handler. A view can be found only while it is registered under
 * an id other than 0.
 */
#include "game/coop/NetworkView.h"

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

}  // namespace

// An id set on the field before Awake is registered here; with 0 the view waits for SetViewId.
void NetworkView::Awake() {
    if (viewId != 0) SetViewId(viewId);
}

void NetworkView::SetViewId(std::int32_t id) {
    auto& views = Views();
    if (registered_) {
        auto it = views.find(viewId);
        // Erase only an entry that still points here. If views A and B both take id 5, B replaces
        // A, and A's later change or end must leave B's entry in place.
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
    // The object is gone but its entry remained, so the lookup removes it; Find can therefore
    // change the table.
    if (!view) views.erase(it);
    return view;
}

void NetworkView::RPC(const RemoteCallSpec& call, net::Array args) const {
    NetGameManager* m = NetGameManager::Instance.get();
    net::RoomClient* c = m ? m->client() : nullptr;
    if (!c || !c->InRoom()) return;
    // The arguments are only tested here, against the call's own specification; the values read
    // are discarded and the originals sent.
    if (std::string why; !ReadArgs(call.Args(), args, viewId, why)) {
        Log::Error("[NetworkView] {} on view {} not sent: {}", call.name, viewId, why);
        return;
    }
    c->RemoteCall(viewId, call.name, call.target, std::move(args));
}

void NetworkView::SendState(net::Array values) const {
    NetGameManager* m = NetGameManager::Instance.get();
    net::RoomClient* c = m ? m->client() : nullptr;
    if (!c || !c->InRoom()) return;
    c->SendState(viewId, std::move(values));
}

std::int32_t NetworkView::OwnerNumber() const {
    const std::int32_t owner = net::ViewOwner(viewId);
    // Views with no player as owner follow the current master, so their owner changes when the
    // master does.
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

// The test for 0 matters when there is no client: OwnerNumber then may return 0, and a sender of 0
// would match it.
bool NetworkView::IsFromOwner(std::int32_t sender) const { return sender != 0 && sender == OwnerNumber(); }

bool NetworkView::Dispatch(const net::RemoteCall& call) {
    NetworkView* view = Find(call.view);
    if (!view) {
        if (const auto& unknown = onUnknownView()) {
            // The hook gets the raw call, before any AcceptCall check, and true means only that it
            // was handed over.
            unknown(call);
            return true;
        }
        Log::Debug("[NetworkView] {} for unknown view {} dropped", call.method, call.view);
        return false;
    }
    return view->Receive(call, CallRoom::Current());
}

bool NetworkView::Receive(const net::RemoteCall& call, const CallRoom& room) const {
    auto it = handlers_.find(call.method);
    if (it == handlers_.end()) {
        Log::Warning("[NetworkView] view {} has no handler {}; dropped", call.view, call.method);
        return false;
    }
    auto accepted = AcceptCall(*it->second.call, call, room);
    if (!accepted) return false;
    it->second.handler(*accepted);
    return true;
}

bool NetworkView::DispatchState(const net::State& state) {
    NetworkView* view = Find(state.view);
    if (!view || !view->onState) return false;
    if (!view->IsFromOwner(state.sender)) return false;  // the server checks too; a copy never trusts more
    // True means the state was delivered; the receiver may still drop its values, as NetworkTank
    // does when they cannot be read.
    view->onState(state);
    return true;
}

}  // namespace vexmoor
