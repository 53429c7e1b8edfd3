/*
 * Passes push events to the game's handlers and keeps their exceptions from reaching the backend
 * that delivers them. On desktop, starting just sets a flag and logs.
 */
#include "engine/device/PushService.h"

#include <exception>

#include "engine/core/Log.h"

namespace engine {
namespace {

template <typename F>
void CallHandler(const char* which, F&& call) {
    try {
        call();
    } catch (const std::exception& e) {
        Log::Error("[PushService] {} handler threw: {}", which, e.what());
    } catch (...) {
        Log::Error("[PushService] {} handler threw an unknown exception", which);
    }
}

}  // namespace

// With no handler set the token is dropped, not kept for later, so handlers belong before Start.
// The other two deliveries do the same.
void PushService::DeliverToken(const std::string& token) {
    if (onToken_) CallHandler("token", [&] { onToken_(token); });
}

void PushService::DeliverReceived(const PushMessage& message) {
    if (onReceived_) CallHandler("received", [&] { onReceived_(message); });
}

void PushService::DeliverOpened(const PushMessage& message) {
    if (onOpened_) CallHandler("opened", [&] { onOpened_(message); });
}

void DesktopPushService::Start(const std::string& appId, const std::string& senderId) {
    started_ = true;
    // The ids are service credentials: say whether they are there, never what they are.
    Log::Info("[PushService] no push service on this platform (app id {}, sender id {})",
              appId.empty() ? "missing" : "given", senderId.empty() ? "missing" : "given");
}

}  // namespace engine
