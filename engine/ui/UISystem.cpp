#include "engine/ui/UISystem.h"

#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasElements.h"
#include "engine/ui/EventSystem.h"

namespace engine {

UISystem::UISystem() : events_(std::make_unique<EventSystem>()) {
    Canvas::SetScreenSize({});  // a size left by an earlier engine in this process means nothing now
}
UISystem::~UISystem() = default;

void UISystem::Process(const std::vector<InputEvent>& events, Vector2Int screenSize) {
    Canvas::SetScreenSize(screenSize);
    SyncCanvasLayout(Engine::current().scenes().loaded());
    events_->Process(events);
}

}  // namespace engine
