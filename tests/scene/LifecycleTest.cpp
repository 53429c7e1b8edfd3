/*
 * Pins down when the engine calls component callbacks: across a scene load, on activation, on
 * destruction and after an exception. Each test gives TestEngine a builder for its start scene,
 * steps it with Frame or Seconds, then checks what happened. Recorder components write to one
 * shared list, which a test clears just before the step it wants to look at. Scene loads and
 * Destroy take effect while a frame runs, so their results are read after the next frame.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Objects.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "support/TestEngine.h"

using namespace engine;
using vexmoor::test::TestEngine;

namespace {

// Shared by all Recorders and kept from one test to the next, so a test that reads it has to clear
// it first.
std::vector<std::string> calls;

class Recorder : public Component {
public:
    // Read at the moment of each callback, so it must be set before the first one runs.
    std::string label = "r";
    void Awake() override { calls.push_back(label + ".Awake"); }
    void OnEnable() override { calls.push_back(label + ".OnEnable"); }
    void Start() override { calls.push_back(label + ".Start"); }
    void FixedUpdate() override { calls.push_back(label + ".FixedUpdate"); }
    void Update() override { calls.push_back(label + ".Update"); }
    void LateUpdate() override { calls.push_back(label + ".LateUpdate"); }
    void OnDisable() override { calls.push_back(label + ".OnDisable"); }
    void OnDestroy() override { calls.push_back(label + ".OnDestroy"); }
};

// Finds its partner in Awake: only works if the whole scene exists before Awake runs.
class FindsPartner : public Component {
public:
    bool found = false;
    void Awake() override { found = Find("Partner") != nullptr; }
};

// The label is set only after AddComponent returns. That works in a scene builder because Awake
// waits until the builder is done; otherwise the first entry would read "r.Awake".
void AddRecorder(Scene& scene, const std::string& label) {
    scene.CreateGameObject(label).AddComponent<Recorder>().label = label;
}

}  // namespace

TEST(Lifecycle, CallsComeInOrderAcrossASceneLoad) {
    calls.clear();
    TestEngine t([](Scene& s) { AddRecorder(s, "a"); });
    // Registering only stores the builder. Nothing of "b" may show up in the list until the scene
    // is loaded.
    t.engine().scenes().Register("Second", [](Scene& s) { AddRecorder(s, "b"); });
    // The constructor has already run Awake and OnEnable; Start waits for the first frame.
    EXPECT_EQ(calls, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));

    calls.clear();
    t.Frame();  // 1/60 s: not yet a whole physics step
    EXPECT_EQ(calls, (std::vector<std::string>{"a.Start", "a.Update", "a.LateUpdate"}));

    calls.clear();
    // Two frames make 2/60 = 0.033 s, which pays for one step of 0.02 s and leaves about 0.013 s.
    t.Frame();  // the accumulator passes 0.02 s: one fixed step before Update
    EXPECT_EQ(calls, (std::vector<std::string>{"a.FixedUpdate", "a.Update", "a.LateUpdate"}));

    calls.clear();
    SceneManager::LoadScene("Second");
    // The 0.013 s left over plus 1/60 s gives 0.03 s, so "a" gets one more fixed step and a full
    // frame before it is torn down.
    t.Frame();  // the load happens at the end of the frame
    EXPECT_EQ(calls, (std::vector<std::string>{"a.FixedUpdate", "a.Update", "a.LateUpdate", "a.OnDisable",
                                               "a.OnDestroy", "b.Awake", "b.OnEnable"}));
    calls.clear();
    t.Frame();
    // Only the first entry is compared: Start must come before any other callback "b" gets in this
    // frame.
    EXPECT_EQ(calls.front(), "b.Start");
}

TEST(Lifecycle, SceneIsWholeBeforeAwakeAndInactiveObjectsWaitForActivation) {
    calls.clear();
    FindsPartner* finder = nullptr;
    Recorder* sleeper = nullptr;
    TestEngine t([&](Scene& s) {
        // Created before its partner, so an Awake run straight from AddComponent would find
        // nothing.
        finder = &s.CreateGameObject("Finder").AddComponent<FindsPartner>();
        s.CreateGameObject("Partner");
        auto& hidden = s.CreateGameObject("Hidden");
        // Switched off before the Recorder is added, so the component never sees an active object
        // during the build.
        hidden.SetActive(false);
        sleeper = &hidden.AddComponent<Recorder>();
        sleeper->label = "hidden";
    });
    EXPECT_TRUE(finder->found);
    EXPECT_TRUE(calls.empty());
    // No frame is run here: Awake and OnEnable must happen inside SetActive itself.
    sleeper->gameObject().SetActive(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"hidden.Awake", "hidden.OnEnable"}));
    sleeper->SetEnabled(false);
    EXPECT_EQ(calls.back(), "hidden.OnDisable");
}

TEST(Lifecycle, DestroyDuringIterationIsDeferredAndRefsGoNull) {
    class Killer : public Component {
    public:
        Ref<GameObject> victim;
        void Update() override {
            if (victim) Destroy(*victim);
        }
    };
    calls.clear();
    Killer* killer = nullptr;
    Ref<GameObject> victim;
    Ref<Recorder> child;
    TestEngine t([&](Scene& s) {
        // Built first so that its Update comes before the victim's in the same pass.
        killer = &s.CreateGameObject("Killer").AddComponent<Killer>();
        auto& v = s.CreateGameObject("Victim");
        v.AddComponent<Recorder>().label = "victim";
        auto& c = s.CreateGameObject("Child", &v.transform());
        child = &c.AddComponent<Recorder>();
        child->label = "child";
        victim = &v;
    });
    // Can be wired after the build because Update does not run before the first frame.
    killer->victim = victim;
    calls.clear();
    t.Frame();
    // The victim was destroyed by an earlier object in the same Update pass: it is skipped, not freed.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "victim.Update"), 0);
    EXPECT_EQ(victim, nullptr);
    EXPECT_EQ(child, nullptr);  // children go with their parent
    // The child must be told about its end too, not just vanish with its parent.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "child.OnDestroy"), calls.end());
    EXPECT_EQ(t.scene().Find("Child"), nullptr);
}

TEST(Lifecycle, AnObjectDestroyedFromOnDestroyIsStillDisabledBeforeItGoes) {
    // A gun that takes its separate shell with it, as a tank does: the shell must get its OnDisable (where
    // a body or collider unregisters) before it is freed.
    class TakesPartnerAlong : public Component {
    public:
        Ref<GameObject> partner;
        void OnDestroy() override {
            if (partner) Destroy(*partner);
        }
    };
    calls.clear();
    Ref<GameObject> owner, partner;
    TestEngine t([&](Scene& s) {
        auto& o = s.CreateGameObject("Owner");
        auto& p = s.CreateGameObject("Partner");
        p.AddComponent<Recorder>().label = "partner";
        o.AddComponent<TakesPartnerAlong>().partner = &p;
        owner = &o;
        partner = &p;
    });
    // One ordinary frame first, so that the objects are past Start; clearing the list afterwards
    // drops the start-up calls.
    t.Frame();
    calls.clear();
    Destroy(*owner);
    t.Frame();
    EXPECT_EQ(owner, nullptr);
    EXPECT_EQ(partner, nullptr);
    // The partner may still get update calls in the frame that destroys it. Dropping those leaves
    // the two teardown calls, whose order is then compared exactly.
    std::erase_if(
        calls, [](const std::string& c) { return !c.ends_with("OnDisable") && !c.ends_with("OnDestroy"); });
    EXPECT_EQ(calls, (std::vector<std::string>{"partner.OnDisable", "partner.OnDestroy"}));
}

TEST(Lifecycle, DelayedDestroyWaitsForScaledTime) {
    Ref<GameObject> doomed;
    TestEngine t([&](Scene& s) { doomed = &s.CreateGameObject("Doomed"); });
    Destroy(*doomed, 0.5f);
    // 0.45 s is short of the 0.5 s delay; the 0.1 s below brings the total to 0.55 s, past it.
    t.Seconds(0.45);
    EXPECT_NE(doomed, nullptr);
    t.Seconds(0.1);
    EXPECT_EQ(doomed, nullptr);
}

TEST(Lifecycle, KeptObjectsSurviveASceneLoad) {
    Ref<GameObject> kept, dropped;
    TestEngine t([&](Scene& s) {
        kept = &s.CreateGameObject("Kept");
        dropped = &s.CreateGameObject("Dropped");
    });
    t.engine().scenes().Register("Other", [](Scene&) {});
    // Marked before the two children below exist, so they can only survive through their parent.
    DontDestroyOnLoad(*kept);
    // Children made or moved under a kept object later belong to it, not to the scene being unloaded.
    Ref<GameObject> madeChild = &t.scene().CreateGameObject("MadeChild", &kept->transform());
    Ref<GameObject> movedChild = &t.scene().CreateGameObject("MovedChild");
    // Starts as a root object of the scene, so the change of parent has to carry it over to the
    // kept side.
    movedChild->transform().SetParent(&kept->transform());
    SceneManager::LoadScene("Other");
    t.Frame();
    EXPECT_NE(madeChild, nullptr);
    EXPECT_NE(movedChild, nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Other");
    EXPECT_NE(kept, nullptr);
    EXPECT_EQ(dropped, nullptr);
    // A lookup by name must still reach the kept object while another scene is active.
    EXPECT_EQ(Find("Kept"), kept.get());
}

TEST(Lifecycle, AThrowingCallbackIsLoggedAndTheFrameGoesOn) {
    class Thrower : public Component {
    public:
        void Update() override { throw std::runtime_error("boom"); }
    };
    calls.clear();
    std::vector<std::string> lines;
    // The sink writes into a local vector, so the previous one has to be put back before that
    // vector goes out of scope.
    Log::Sink previous = Log::SetSink([&](LogLevel, std::string_view line) { lines.emplace_back(line); });
    TestEngine t([](Scene& s) {
        // Added before "after", so the exception comes while another object is still waiting for
        // its Update.
        s.CreateGameObject("T").AddComponent<Thrower>();
        AddRecorder(s, "after");
    });
    t.Frame();
    // Restored ahead of the checks, since a failing ASSERT leaves the test at once.
    Log::SetSink(std::move(previous));
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.front().find("Thrower.Update threw: boom"), std::string::npos) << lines.front();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "after.Update"), calls.end());
}

namespace {
// Destroys another object from its own OnDestroy, as a weapon takes its pooled shell with it.
class TakesPartnerAlong : public Component {
public:
    Ref<GameObject> partner;
    void OnDestroy() override {
        if (partner) Destroy(*partner);
    }
};
}  // namespace

// Counts each teardown call: exactly one, so the partner is neither skipped nor torn down twice
// when its destruction starts inside another object's OnDestroy.
TEST(Lifecycle, AnObjectDestroyedFromOnDestroyStillGetsItsOwnCallbacks) {
    Ref<GameObject> owner, partner;
    TestEngine t([&](Scene& s) {
        owner = &s.CreateGameObject("Owner");
        auto& p = s.CreateGameObject("Partner");
        p.AddComponent<Recorder>().label = "partner";
        partner = &p;
        owner->AddComponent<TakesPartnerAlong>().partner = partner;
    });
    t.Frame();
    calls.clear();
    Destroy(*owner);
    t.Frame();
    EXPECT_EQ(owner, nullptr);
    EXPECT_EQ(partner, nullptr);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "partner.OnDisable"), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "partner.OnDestroy"), 1);
}
