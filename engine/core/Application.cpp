/*
 * Reaches the running engine for its full-screen hook and its platform's URL opener. Both need a
 * live engine, since Engine::current() throws without one.
 */
#include "engine/core/Application.h"

#include "engine/core/Engine.h"
#include "engine/platform/Platform.h"

namespace engine {

namespace {
struct FullscreenHook {
    std::function<void(bool fullscreen)> onFullscreenChanged;
};
}  // namespace

std::function<void(bool fullscreen)>& Application::onFullscreenChanged() {
    return Engine::current().attachments().Get<FullscreenHook>().onFullscreenChanged;
}

bool Application::OpenURL(const std::string& url) { return Engine::current().platform().OpenURL(url); }

}  // namespace engine
