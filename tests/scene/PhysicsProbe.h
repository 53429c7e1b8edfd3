#pragma once
// Small helpers for the physics scene tests: a script that records what the physics world tells it, a
// script that moves its object the way grid movers do (transform updates every fixed step), and builders
// for the usual bodies.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/TilemapCollider2D.h"
#include "engine/render/Tile.h"
#include "engine/render/Tilemap.h"
#include "support/TestEngine.h"

namespace vexmoor::test {

struct PhysicsEvent {
    std::string phase;  // "CollisionEnter", "TriggerExit", ...
    std::string other;  // the other object's name
    std::vector<engine::ContactPoint2D> contacts;
    engine::Vector2 relativeVelocity;
};

class Probe : public engine::Component {
public:
    std::vector<PhysicsEvent> events;

    void OnCollisionEnter2D(const engine::Collision2D& c) override { Record("CollisionEnter", c); }
    void OnCollisionStay2D(const engine::Collision2D& c) override { Record("CollisionStay", c); }
    void OnCollisionExit2D(const engine::Collision2D& c) override { Record("CollisionExit", c); }
    void OnTriggerEnter2D(engine::Collider2D& other) override {
        events.push_back({"TriggerEnter", other.name(), {}, {}});
    }
    void OnTriggerStay2D(engine::Collider2D& other) override {
        events.push_back({"TriggerStay", other.name(), {}, {}});
    }
    void OnTriggerExit2D(engine::Collider2D& other) override {
        events.push_back({"TriggerExit", other.name(), {}, {}});
    }

    int Count(std::string_view phase) const {
        int n = 0;
        for (const auto& e : events)
            n += e.phase == phase;
        return n;
    }
    const PhysicsEvent* First(std::string_view phase) const {
        for (const auto& e : events)
            if (e.phase == phase) return &e;
        return nullptr;
    }
    std::vector<std::string> Phases() const {
        std::vector<std::string> out;
        for (const auto& e : events)
            out.push_back(e.phase);
        return out;
    }

private:
    void Record(const char* phase, const engine::Collision2D& c) {
        events.push_back({phase, c.gameObject().name(), c.contacts, c.relativeVelocity});
    }
};

// Moves its object by `perStep` every fixed step, as scripted movers do.
class Mover : public engine::Component {
public:
    engine::Vector2 perStep;
    void FixedUpdate() override { transform().Translate(perStep); }
};

// Counts fixed steps, so tests can run an exact number of them.
class StepCounter : public engine::Component {
public:
    int steps = 0;
    void FixedUpdate() override { ++steps; }
};

inline engine::GameObject& MakeBox(engine::Scene& scene, const std::string& name, engine::Vector2 position,
                                   engine::Vector2 size,
                                   std::optional<engine::BodyType> body = std::nullopt) {
    auto& go = scene.CreateGameObject(name);
    go.transform().SetPosition(position);
    if (body) {
        auto& rb = go.AddComponent<engine::Rigidbody2D>();
        rb.bodyType = *body;
        rb.gravityScale = 0;
    }
    go.AddComponent<engine::BoxCollider2D>().size = size;
    go.AddComponent<Probe>();
    return go;
}

inline std::shared_ptr<const engine::Tile> BrickTile() {
    static auto tile = std::make_shared<const engine::Tile>(engine::Tile{"brick", nullptr, {}});
    return tile;
}

// A static tile map with the given cells filled.
inline engine::GameObject& MakeWall(engine::Scene& scene, const std::string& name,
                                    const std::vector<engine::Vector2Int>& cells) {
    auto& go = scene.CreateGameObject(name);
    auto& map = go.AddComponent<engine::Tilemap>();
    for (auto cell : cells)
        map.SetTile(cell, BrickTile());
    go.AddComponent<engine::TilemapCollider2D>();
    go.AddComponent<Probe>();
    return go;
}

inline Probe& ProbeOf(engine::GameObject& go) { return *go.GetComponent<Probe>(); }

// A headless engine whose scene has a step counter, so tests can run whole physics steps.
class PhysicsScene {
public:
    explicit PhysicsScene(std::function<void(engine::Scene&)> build = {})
        : engine_([build](engine::Scene& s) {
              s.CreateGameObject("Clock").AddComponent<StepCounter>();
              if (build) build(s);
          }) {}

    TestEngine& engine() { return engine_; }
    engine::Scene& scene() { return engine_.scene(); }
    engine::GameObject& Get(std::string_view name) { return *scene().Find(name); }

    void Steps(int n) {
        auto& counter = *scene().Find("Clock")->GetComponent<StepCounter>();
        int target = counter.steps + n;
        while (counter.steps < target)
            engine_.Frame();
    }

private:
    TestEngine engine_;
};

}  // namespace vexmoor::test
