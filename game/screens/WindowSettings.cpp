/*
 * Ties the full-screen choice to the profile in both directions and sets the minimum aspect.
 */
#include "game/screens/WindowSettings.h"

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/platform/Platform.h"
#include "engine/render/Renderer.h"
#include "game/progress/PlayerProfile.h"

namespace vexmoor {

void WindowSettings::Install(engine::Engine& engine) {
    engine::Application::onFullscreenChanged() = [](bool on) { PlayerProfile::Fullscreen(on); };
    engine::Platform& platform = engine.platform();
    platform.renderer().SetMinimumAspect(kMinimumAspect);
    // The handler and the aspect above apply to headless and mobile runs too; only restoring full
    // screen is skipped.
    if (platform.isHeadless() || engine::Application::isMobilePlatform()) return;
    if (PlayerProfile::Fullscreen()) platform.SetFullscreen(true);
}

}  // namespace vexmoor
