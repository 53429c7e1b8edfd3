/*
 * Connects the begin button to a handler that puts up the loading screen before starting today's
 * map.
 */
#include "game/screens/DailyLevel.h"

#include "engine/ui/Button.h"
#include "game/campaign/DailyMap.h"
#include "game/screens/LoadingScreen.h"

namespace vexmoor {

void DailyLevel::Awake() {
    if (m_BeginButton) m_BeginButton->onClick.AddListener([this] { LoadMapOfTheDay(); });
}

void DailyLevel::LoadMapOfTheDay() {
    LoadingScreen::Show();
    DailyMap::LoadMapOfTheDay();
}

}  // namespace vexmoor
