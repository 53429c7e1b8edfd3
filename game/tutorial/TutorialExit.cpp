/*
 * Starts the campaign through the tutorial controller when the player's tank enters the trigger;
 * other colliders are ignored.
 */
#include "game/tutorial/TutorialExit.h"

#include "engine/physics/Collider2D.h"
#include "game/combat/Movement.h"
#include "game/tutorial/DummyLevel.h"

namespace vexmoor {

void TutorialExit::OnTriggerEnter2D(engine::Collider2D& other) {
    if (!other.CompareTag(Movement::kPlayerTag)) return;
    if (DummyLevel* tutorial = DummyLevel::reference.get()) tutorial->PlayGame();
}

}  // namespace vexmoor
