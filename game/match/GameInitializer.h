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

    void Start() override;
};

}  // namespace vexmoor
