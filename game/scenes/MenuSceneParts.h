#pragma once
#include <functional>
#include <string>

#include "engine/core/Math.h"
#include "engine/ui/UIBuilder.h"
#include "game/scenes/UiPalette.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Scene;
class Text;
class Transform;
}  // namespace engine

// The pieces both menu layouts are made of.
namespace vexmoor::menuscene {

inline constexpr engine::Color kBackground = palette::kNight;
inline constexpr engine::Color kTitleColour = palette::kGold;
inline constexpr engine::Color kPanelColour = palette::kSlate;
inline constexpr engine::Color kOverlayColour{0.05f, 0.06f, 0.09f, 0};  // faded in to opaque over the menu
inline constexpr engine::Color kLockedOverlayColour{0, 0, 0, 0.55f};
inline constexpr engine::Color kPromptShade{0, 0, 0, 0.6f};  // dims the menu behind the quit prompt
inline constexpr int kTitleSize = 160;
inline constexpr const char* kTitleFont = "fonts/DotGothic16-Regular.ttf";
inline constexpr const char* kButtonSprite = "sprites/ui/button";
inline constexpr const char* kPanelSprite = "sprites/ui/panel";
inline constexpr const char* kMenuMusic = "sounds/music/menu";

engine::ui::Placement Anchored(engine::Vector2 anchor, engine::Vector2 position, engine::Vector2 size);

// The start-up objects, the camera, the canvas (returned), the title, the back-key manager and the music.
engine::GameObject& CommonObjects(engine::Scene& scene, engine::GameObject*& music);
engine::Button& MenuButton(engine::Transform& parent, const std::string& name, const std::string& label,
                           const engine::ui::Placement& placement, std::function<void()> onClick);
engine::Button& IconButton(engine::Transform& parent, const std::string& name, const std::string& sprite,
                           const engine::ui::Placement& placement, std::function<void()> onClick);
// A close button the back key taps while its panel is shown.
engine::Button& CloseButton(engine::Transform& parent, const std::string& name,
                            std::function<void()> onClick);
engine::Text& Label(engine::Transform& parent, const std::string& name, const std::string& text,
                    const engine::ui::Placement& placement, int size = 44);
engine::Image& Panel(engine::Transform& parent, const std::string& name,
                     const engine::ui::Placement& placement);
// The menu's Quit button, registered with the back key first so it is the bottom of the stack. A phone
// quits at once; a desktop asks "QUIT?" first, whose Yes the back key presses (Escape twice leaves).
engine::Button& QuitButton(engine::Transform& root, std::function<void()> quit);
// The loading screen, over everything else.
void Loading(engine::Transform& canvas);

void BuildPanelsMenu(engine::Scene& scene);
void BuildClassicMenu(engine::Scene& scene);

}  // namespace vexmoor::menuscene
