#pragma once
#include <memory>

namespace engine {

// The 2D physics world of the running engine, over Box2D.
class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    void Step(float seconds);  // one fixed step, then the collision and trigger callbacks
    void OnSceneUnloaded();
};

}  // namespace engine
