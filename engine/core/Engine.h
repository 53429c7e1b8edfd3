#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Attachments.h"
#include "engine/core/InvokeScheduler.h"
#include "engine/core/Prefabs.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/SceneManager.h"
#include "engine/input/InputEvent.h"

namespace engine {

class Platform;
class PhysicsWorld;
class TweenManager;
class AnimationSystem;
class UISystem;
class RenderSystem;
class Resources;

struct EngineSettings {
    ApplicationPaths paths;
    std::uint64_t seed = 0;
    bool renderEveryFrame = true;  // headless runs render only when a picture is asked for
    bool editor = false;           // started with the level editor (--editor)
    bool developer = false;        // developer-only aids (--dev)
};

// One running game: the platform backend, the loaded scenes and the systems that run them. There is one
// engine at a time in a process; scripts reach it through the static facades (Time, Input, SceneManager).
//
// A frame: events and input → pending Starts → fixed steps (FixedUpdate, physics and its callbacks,
// WaitForFixedUpdate routines) → UI events → Update → routines → delayed calls → tweens → LateUpdate →
// animators → render → destroys → a pending scene load.
class Engine {
public:
    Engine(std::unique_ptr<Platform> platform, EngineSettings settings);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& current();
    static bool hasCurrent() { return current_ != nullptr; }
    // Puts the engine's process-wide facades (time, clock, input, application state, layer names, UI screen
    // size) back to how a new process finds them. For tools and tests that run several games in one process;
    // only between engines.
    static void ResetProcessState();

    Platform& platform() { return *platform_; }
    SceneManager& scenes() { return scenes_; }
    RoutineScheduler& routines() { return routines_; }
    InvokeScheduler& invokes() { return invokes_; }
    PrefabRegistry& prefabs() { return prefabs_; }
    PhysicsWorld& physics() { return *physics_; }
    TweenManager& tweens() { return *tweens_; }
    AnimationSystem& animation() { return *animation_; }
    UISystem& ui() { return *ui_; }
    RenderSystem& rendering() { return *rendering_; }
    Resources& resources() { return *resources_; }
    // What the layers above keep for this engine alone (their hooks, say); gone with the engine.
    Attachments& attachments() { return attachments_; }

    // Loads the start-up scene (build index 0 unless SetStartScene chose another), or the given one, at once.
    void Boot() { Boot(startScene_); }
    void Boot(int buildIndex);
    void SetStartScene(int buildIndex) { startScene_ = buildIndex; }
    // Runs at every Boot before the scene is built, so long-lived objects made there are awake before
    // any scene's scripts, whichever scene the run starts on.
    void SetBeforeBoot(std::function<void()> hook) { beforeBoot_ = std::move(hook); }
    // Runs one frame covering the time the platform's clock reports.
    void RunFrame();
    // Runs one frame that covers `seconds` of real time (tests and scripts step the clock by hand).
    void Step(double seconds);
    // Runs until Application::Quit or a Quit event.
    void Run();

    void Inject(const InputEvent& event) { injected_.push_back(event); }
    void Render();  // draws the current state of the scenes into the renderer
    void OnSceneUnloaded();

    // Called after every frame, before the next one starts (scripts, snapshots).
    void SetAfterFrame(std::function<void()> hook) { afterFrame_ = std::move(hook); }

private:
    template <typename F>
    void ForEachLiveComponent(F&& f);
    void HandleAppEvents(const std::vector<InputEvent>& events);
    void RunPendingStarts();
    void FixedSteps();
    void CarryOutDestroys();

    static inline Engine* current_ = nullptr;

    std::unique_ptr<Platform> platform_;
    EngineSettings settings_;
    SceneManager scenes_;
    RoutineScheduler routines_;
    InvokeScheduler invokes_;
    PrefabRegistry prefabs_;
    std::unique_ptr<PhysicsWorld> physics_;
    std::unique_ptr<TweenManager> tweens_;
    std::unique_ptr<AnimationSystem> animation_;
    std::unique_ptr<UISystem> ui_;
    std::unique_ptr<RenderSystem> rendering_;
    std::unique_ptr<Resources> resources_;
    Attachments attachments_;
    std::vector<InputEvent> injected_;
    std::vector<InputEvent> events_;
    std::function<void()> afterFrame_;
    std::function<void()> beforeBoot_;
    double fixedAccumulator_ = 0;
    int startScene_ = 0;
};

}  // namespace engine
