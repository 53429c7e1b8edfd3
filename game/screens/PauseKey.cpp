/*
 * Turns a press of P into a pause or resume call on the running match, chosen by whether its pause
 * menu shows.
 */
#include "game/screens/PauseKey.h"

#include "engine/input/Input.h"
#include "game/match/GameManager.h"

namespace vexmoor {

void PauseKey::Update() {
    if (!engine::Input::GetKeyDown(engine::KeyCode::P)) return;
    GameManager* match = GameManager::instance.get();
    if (!match) return;
    if (match->PauseMenuShowing())
        match->ResumeButton();
    else
        match->PauseButton();
}

}  // namespace vexmoor
