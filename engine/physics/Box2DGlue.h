#pragma once
// Small pieces shared by the physics sources that talk to Box2D. Only engine/physics/*.cpp include this.
#include <box2d/box2d.h>

#include <vector>

#include "engine/core/Math.h"

namespace engine::physics_detail {

inline b2Vec2 ToB2(Vector2 v) { return {v.x, v.y}; }
inline Vector2 FromB2(const b2Vec2& v) { return {v.x, v.y}; }

// Collects the fixtures whose boxes overlap a query box.
class Candidates : public b2QueryCallback {
public:
    std::vector<b2Fixture*> found;
    bool ReportFixture(b2Fixture* fixture) override {
        found.push_back(fixture);
        return true;
    }
};

}  // namespace engine::physics_detail
