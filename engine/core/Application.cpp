#include "engine/core/Application.h"

#include "engine/core/Engine.h"
#include "engine/platform/Platform.h"

namespace engine {

bool Application::OpenURL(const std::string& url) { return Engine::current().platform().OpenURL(url); }

}  // namespace engine
