#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "game/brenlo/MessageBroker.h"
#include "game/combat/Health.h"
#include "game/combat/PlayeMovement.h"
#include "game/enemies/AIController.h"
#include "support/BattleFixture.h"

namespace vexmoor::test {

// The enemies on the field now.
inline std::vector<engine::GameObject*> AliveEnemies() {
    std::vector<engine::GameObject*> alive;
    if (AIController* d = AIController::instance.get())
        for (const auto& e : d->EnemiesInScene)
            if (e && !e->isDestroying()) alive.push_back(e.get());
    return alive;
}

inline void Kill(engine::GameObject& tank) {
    if (auto* health = tank.GetComponent<Health>())
        while (health->GetHealth() > 0)
            health->TakeDamage("Offline");
}

// Destroys every enemy as it comes until the director has cleared the stage; whether it did in time.
inline bool ClearStage(BattleFixture& b, double seconds = 40) {
    return b.RunUntil(
        [&] {
            for (auto* tank : AliveEnemies())
                Kill(*tank);
            return AIController::instance && AIController::instance->AllEnemyTankDestoryed;
        },
        seconds);
}

// The player's current tank is destroyed (its shield dropped first).
inline void DestroyPlayer(BattleFixture& b) {
    PlayeMovement& tank = b.UntilPlayer();
    tank.DisableShield();
    tank.GetComponent<Health>()->TakeDamage("Enemy");
    b.t().Seconds(0.6);
}

// Every "//ingame/..." topic published while it lives, with its parameters as text.
class Published {
public:
    Published() {
        callback_ = std::make_shared<const brenlo::CallbackFn>(
            [this](const std::string& topic, const brenlo::Parameters* p) {
                std::string params;
                if (p)
                    for (const auto& [k, v] : *p) {
                        params += k + "=";
                        if (auto* s = std::get_if<std::string>(&v)) params += *s;
                        if (auto* i = std::get_if<std::int64_t>(&v)) params += std::to_string(*i);
                        params += ";";
                    }
                topics.emplace_back(topic, params);
            });
        brenlo::MessageBroker::Subscribe("//ingame", callback_);
    }
    ~Published() { brenlo::MessageBroker::UnSubscribe("//ingame", callback_); }
    // The parameters of the first topic of that name; "" with found false when none.
    std::pair<bool, std::string> Find(const std::string& topic) const {
        for (const auto& [t, p] : topics)
            if (t == topic) return {true, p};
        return {false, ""};
    }
    std::vector<std::pair<std::string, std::string>> topics;

private:
    brenlo::Callback callback_;
};

}  // namespace vexmoor::test
