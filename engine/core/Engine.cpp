/*
 * Owns the systems of one running game and drives them frame by frame. The constructor resets the
 * process-wide state and builds the systems, Boot loads the first scene, and Run repeats Step
 * until a quit is requested. Step fixes the order of a frame: events, pending Starts, fixed steps,
 * UI, updates, animation and drawing, and only then destroys and scene loads. Scripts are reached
 * through ForEachLiveComponent, which tolerates callbacks that change the scenes.
 */
#include "engine/core/Engine.h"

#include <stdexcept>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/TweenManager.h"
#include "engine/assets/Resources.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Clock.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Platform.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasRenderer.h"
#include "engine/ui/UISystem.h"

namespace engine {
namespace {
// More steps than this in one frame means the machine cannot keep up; the rest of the time is dropped
// rather than spiralling.
constexpr int kMaxFixedStepsPerFrame = 5;
}  // namespace

Engine::Engine(std::unique_ptr<Platform> platform, EngineSettings settings)
    : platform_(std::move(platform)), settings_(std::move(settings)) {
    // Thrown before current_ or any static state is touched, so the engine already running carries
    // on undisturbed.
    if (current_) throw std::logic_error("only one engine may run at a time");
    current_ = this;
    Time::Reset();
    Clock::UseSystemClock();
    Input::Reset();
    Random::InitState(settings_.seed);
    Application::paths_ = settings_.paths;
    Application::platform_ = std::string(platform_->name());
    Application::editor_ = settings_.editor;
    Application::developer_ = settings_.developer;
    Application::paused_ = false;
    Application::focused_ = true;
    Application::quitRequested_ = false;
    physics_ = std::make_unique<PhysicsWorld>();
    tweens_ = std::make_unique<TweenManager>();
    animation_ = std::make_unique<AnimationSystem>();
    ui_ = std::make_unique<UISystem>();
    rendering_ = std::make_unique<RenderSystem>();
    // The lambda captures this and reads the loaded scenes at each call, so canvases of scenes
    // loaded later are drawn too.
    rendering_->SetOverlayPass([this](Renderer& renderer) { DrawCanvases(renderer, scenes_.loaded()); });
    resources_ = std::make_unique<Resources>(*platform_);
}

Engine::~Engine() {
    // Scripts run their OnDestroy while every system still exists.
    scenes_.UnloadAll();
    routines_.Clear();
    invokes_.Clear();
    tweens_->Clear();
    // After the scenes: scripts empty the hooks they filled in their OnDestroy. Before the systems: what a
    // hook holds may still reach the engine as it goes.
    attachments_.Clear();
    // Cleared last, because OnDestroy methods and the destructors of attachments may still call
    // Engine::current().
    current_ = nullptr;
}

// Goes further than the constructor does: the trigger query flag, layer names and canvas screen
// size would otherwise carry over from one engine to the next.
void Engine::ResetProcessState() {
    if (current_) throw std::logic_error("process state is reset only between engines");
    Time::Reset();
    Clock::UseSystemClock();
    Input::Reset();
    Application::paths_ = {};
    Application::platform_.clear();
    Application::editor_ = false;
    Application::developer_ = false;
    Application::paused_ = false;
    Application::focused_ = true;
    Application::quitRequested_ = false;
    Physics2D::queriesHitTriggers = true;
    LayerMask::ResetNames();
    Canvas::SetScreenSize({});
}

Engine& Engine::current() {
    if (!current_) throw std::logic_error("no engine is running");
    return *current_;
}

void Engine::Boot(int buildIndex) {
    if (beforeBoot_) beforeBoot_();
    scenes_.RequestLoad(buildIndex);
    // Applies the request at once rather than at the end of a frame, so the first Step already has
    // the scene.
    scenes_.ApplyPendingLoad();
}

template <typename F>
void Engine::ForEachLiveComponent(F&& f) {
    // A snapshot: callbacks may create and destroy objects. New objects wait for the next pass.
    std::vector<GameObject*> objects;
    for (Scene* scene : scenes_.loaded())
        for (const auto& go : scene->objects())
            objects.push_back(go.get());
    // The list holds raw pointers, so no object in it may be freed during the pass. In a frame,
    // CarryOutDestroys comes after the last pass.
    for (GameObject* go : objects) {
        if (go->isDestroying() || !go->activeInHierarchy()) continue;
        // Goes by index and asks for the size each round, since a callback may add components to
        // the very object being visited.
        for (std::size_t i = 0; i < go->components().size(); ++i) {
            Component& c = *go->components()[i];
            if (c.isActiveAndEnabled()) f(c);
            // If the callback switched its own object off, the object's remaining components are
            // skipped.
            if (!go->activeInHierarchy()) break;
        }
    }
}

// Collects first and calls afterwards, so one Start can destroy or disable a component still
// waiting. The Ref and the second check catch that. Whatever is still pending after four rounds
// waits for the next call.
void Engine::RunPendingStarts() {
    // Objects awoken by a Start are started in the same pass; a bounded number of rounds covers chains.
    for (int round = 0; round < 4; ++round) {
        std::vector<Ref<Component>> pending;
        ForEachLiveComponent([&](Component& c) {
            if (c.awoken_ && !c.started_) pending.emplace_back(c);
        });
        if (pending.empty()) return;
        for (auto& ref : pending) {
            Component* c = ref.get();
            if (!c || c->started_ || !c->isActiveAndEnabled()) continue;
            // Set before the call, so a Start that throws is not run again.
            c->started_ = true;
            CallSafely(*c, "Start", [&] { c->Start(); });
        }
    }
}

void Engine::HandleAppEvents(const std::vector<InputEvent>& events) {
    for (const auto& e : events) {
        bool pause = e.type == InputEvent::Type::Paused, resume = e.type == InputEvent::Type::Resumed;
        bool lost = e.type == InputEvent::Type::FocusLost, gained = e.type == InputEvent::Type::FocusGained;
        // Only raises a flag; the current frame still runs to its end unless the game is paused.
        if (e.type == InputEvent::Type::Quit) Application::Quit();
        if (e.type == InputEvent::Type::Fullscreen)
            if (const auto& changed = Application::onFullscreenChanged()) changed(e.fullscreen);
        // Acts on changes only, so a second Paused event in a row does nothing. On resume, pause
        // is false and serves as the new value for the state, the mixer and the callbacks.
        if ((pause && !Application::paused_) || (resume && Application::paused_)) {
            Application::paused_ = pause;
            platform_->mixer().PauseAll(pause);
            ForEachLiveComponent([&](Component& c) {
                CallSafely(c, "OnApplicationPause", [&] { c.OnApplicationPause(pause); });
            });
        }
        if ((lost && Application::focused_) || (gained && !Application::focused_)) {
            Application::focused_ = gained;
            ForEachLiveComponent([&](Component& c) {
                CallSafely(c, "OnApplicationFocus", [&] { c.OnApplicationFocus(gained); });
            });
        }
    }
}

// Turns uneven frame times into equal physics steps and carries the remainder over. With steps of
// 0.02 s, a frame of 0.05 s runs two steps and leaves 0.01 s for the next frame. The 1e-9 slack
// keeps a rounding error from delaying a step that is due.
void Engine::FixedSteps() {
    fixedAccumulator_ += Time::deltaTime();
    int steps = 0;
    while (fixedAccumulator_ >= Time::fixedDeltaTime - 1e-9) {
        // Reached only when a sixth step is due. With steps of 0.02 s, a frame of 0.2 s runs five
        // and drops the other 0.1 s.
        if (steps++ == kMaxFixedStepsPerFrame) {
            fixedAccumulator_ = 0;
            break;
        }
        fixedAccumulator_ -= Time::fixedDeltaTime;
        Time::BeginFixedStep();
        // Scripts go before the physics step, so forces they apply count in that step, and
        // routines waiting for a fixed update resume after it.
        ForEachLiveComponent([](Component& c) { CallSafely(c, "FixedUpdate", [&] { c.FixedUpdate(); }); });
        physics_->Step(Time::fixedDeltaTime);
        routines_.Resume(RoutineScheduler::Phase::FixedUpdate);
        Time::EndFixedStep();
    }
}

void Engine::CarryOutDestroys() {
    for (Scene* scene : scenes_.loaded()) {
        scene->ProcessDelayedDestroys(Time::time());
        scene->FlushDestroyed();
    }
}

void Engine::Step(double seconds) {
    events_.clear();
    // Takes the injected events and leaves injected_ empty, so events injected while this frame
    // runs wait for the next one.
    events_.swap(injected_);
    platform_->PollEvents(events_);
    HandleAppEvents(events_);
    // Returning ahead of Time::BeginFrame leaves this step's seconds out of game time. Pending
    // destroys and loads wait as well, and afterFrame_ is not called.
    if (Application::paused_) return;  // in the background nothing runs; the platform waits for resume
    Input::BeginFrame(events_);
    Time::BeginFrame(seconds);

    RunPendingStarts();
    FixedSteps();
    // Runs a second time for components created during the fixed steps, so that their Start comes
    // before their first Update.
    RunPendingStarts();
    ui_->Process(events_, platform_->renderer().outputSize());
    ForEachLiveComponent([](Component& c) { CallSafely(c, "Update", [&] { c.Update(); }); });
    routines_.Resume(RoutineScheduler::Phase::Update);
    invokes_.Run(Time::time());
    tweens_->Update(Time::deltaTime(), Time::unscaledDeltaTime());
    // Comes after routines, delayed calls and tweens, so a LateUpdate that follows another object
    // sees where they have moved it.
    ForEachLiveComponent([](Component& c) { CallSafely(c, "LateUpdate", [&] { c.LateUpdate(); }); });
    animation_->Update(Time::deltaTime(), Time::unscaledDeltaTime());
    if (settings_.renderEveryFrame) {
        Render();
        platform_->Present();
    }
    // Nothing is freed before this point, so objects destroyed during the frame stay valid for its
    // earlier stages. The scene change follows, once no script pass is under way.
    CarryOutDestroys();
    scenes_.ApplyPendingLoad();
    if (afterFrame_) afterFrame_();
}

void Engine::RunFrame() { Step(platform_->WaitForNextFrame()); }

void Engine::Run() {
    while (!Application::isQuitting())
        RunFrame();
}

void Engine::Render() { rendering_->Render(platform_->renderer(), scenes_.loaded()); }

// Clear names no scene, so the tweens of scenes that stay loaded end here too.
void Engine::OnSceneUnloaded() {
    tweens_->Clear();
    physics_->OnSceneUnloaded();
}

}  // namespace engine
