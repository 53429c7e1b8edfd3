#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Objects.h"
#include "engine/core/SceneManager.h"
#include "engine/device/DeviceFakes.h"
#include "engine/input/InputEvent.h"
#include "engine/ui/Button.h"
#include "game/prefabs/ServicePrefabs.h"
#include "game/progress/PlayerProfile.h"
#include "game/scenes/MenuScene.h"
#include "support/DataFixture.h"
#include "support/TestEngine.h"

namespace vexmoor::test {

// A player past the first launch, whom the menu keeps (a first launch goes on to the tutorial); a
// `prepare` for the fixture.
inline void Returning() {
    PlayerProfile::FirstTimeUser(false);
    PlayerProfile::NonFirsttimeUser(true);
}

// The real "Menu" scene over a blank start-up scene, with the phone's services faked. `prepare` runs
// before the menu is built, so profile values shape its start; the battle scene and the lobby are
// empty stand-ins, registered only when asked for.
class MenuFixture {
public:
    explicit MenuFixture(std::function<void()> prepare = {}, bool withLobby = false, bool fakeDevice = true,
                         std::unique_ptr<engine::Platform> platform = nullptr) {
        DataFixture::RestartProcess();
        if (fakeDevice) device_ = std::make_unique<engine::FakeDevice>();
        engine_ = std::make_unique<TestEngine>(std::function<void(engine::Scene&)>{}, 1, false,
                                               std::move(platform));
        if (prepare) prepare();
        RegisterServicePrefabs(engine_->engine().prefabs());
        auto& scenes = engine_->engine().scenes();
        scenes.Register("Menu", BuildMenuScene);
        scenes.Register("TankScene", [](engine::Scene&) {});
        if (withLobby) scenes.Register("GameLobby", [](engine::Scene&) {});
        Load("Menu");
    }
    ~MenuFixture() {
        engine_.reset();
        DataFixture::RestartProcess();
    }

    TestEngine& t() { return *engine_; }
    engine::FakeDevice& device() { return *device_; }
    std::string scene() { return engine::SceneManager::GetActiveScene().name(); }

    void Load(const std::string& name) {
        engine::SceneManager::LoadScene(name);
        engine_->Frame();
        engine_->Frame();
    }

    engine::GameObject* Find(const std::string& name) { return engine::Find(name); }
    bool Shown(const std::string& name) {
        engine::GameObject* go = Find(name);
        return go && go->activeInHierarchy();
    }
    // Presses a button as a tap would; false when it is hidden or not interactable. Runs a frame.
    bool Tap(const std::string& name) {
        engine::GameObject* go = Find(name);
        auto* button = go ? go->GetComponent<engine::Button>() : nullptr;
        const bool pressed = button && go->activeInHierarchy() && button->Press();
        engine_->Frame();
        return pressed;
    }
    void Back() {
        for (auto type : {engine::InputEvent::Type::KeyDown, engine::InputEvent::Type::KeyUp}) {
            engine::InputEvent e{};
            e.type = type;
            e.key = engine::KeyCode::Escape;
            engine_->engine().Inject(e);
            engine_->Frame();
        }
    }

private:
    std::unique_ptr<engine::FakeDevice> device_;
    std::unique_ptr<TestEngine> engine_;
};

}  // namespace vexmoor::test
