/*
 * Creates the service object from a prefab unless one with its name exists; naming the new object
 * is what lets later calls find it.
 */
#include "game/match/GameInitializer.h"

#include "engine/core/Objects.h"

namespace vexmoor {

void GameInitializer::EnsureServiceObject(const std::string& prefab) {
    if (prefab.empty() || engine::Find(kServiceObjectName)) return;
    if (engine::GameObject* made = engine::Instantiate(prefab)) made->SetName(kServiceObjectName);
}

void GameInitializer::Start() { EnsureServiceObject(m_GameManager); }

}  // namespace vexmoor
