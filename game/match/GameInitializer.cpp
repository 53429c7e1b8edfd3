#include "game/match/GameInitializer.h"

#include "engine/core/Objects.h"

namespace vexmoor {

void GameInitializer::Start() {
    if (m_GameManager.empty() || engine::Find(kServiceObjectName)) return;
    if (engine::GameObject* made = engine::Instantiate(m_GameManager)) made->SetName(kServiceObjectName);
}

}  // namespace vexmoor
