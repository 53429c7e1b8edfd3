/*
 * Passes the player's arrival at a marked place on to the tutorial.
 */
#include "game/tutorial/Milestone.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "game/combat/Movement.h"
#include "game/tutorial/DummyLevel.h"

namespace vexmoor {

void Milestone::OnTriggerEnter2D(engine::Collider2D& other) {
    if (!other.CompareTag(Movement::kPlayerTag)) return;
    // Done before the call, because nextMilestone destroys the places' container after the last
    // one.
    gameObject().SetActive(false);
    if (DummyLevel* tutorial = DummyLevel::reference.get()) tutorial->nextMilestone();
}

}  // namespace vexmoor
