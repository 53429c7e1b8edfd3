#pragma once
#include <string>

#include "engine/core/Component.h"

namespace vexmoor {

// A start-up object: makes the long-lived "GameManager" service object from its template once, however
// often its scene is loaded.
class GameInitializer : public engine::Component {
public:
    static constexpr const char* kServiceObjectName = "GameManager";

    std::string m_GameManager;  // the prefab of the service object; empty makes nothing

    // Makes the service object from `prefab` unless one exists; the game calls it before the first scene
    // is built, so the services run before that scene's scripts wake.
    static void EnsureServiceObject(const std::string& prefab);

    void Start() override;
};

}  // namespace vexmoor
