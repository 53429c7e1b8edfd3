/*
 * Checks delayed invokes and coroutines by running a small test engine forward and counting what
 * has fired. A single component holds the counters, and its callbacks and routines raise them once
 * their waits are over. Each test gets a fresh component in its own scene, starts some work,
 * advances frames or seconds and compares the counters, which keep adding up within the test. The
 * time scale is global, so the test that stops it also sets it back.
 */
#include <gtest/gtest.h>

#include "engine/core/Objects.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "support/TestEngine.h"

using namespace engine;
using vexmoor::test::TestEngine;

namespace {

class Timers : public Component {
public:
    int ticks = 0, once = 0;
    int scaledDone = 0, realDone = 0, fixedResumes = 0, nestedDone = 0;
    // Shows how the steps of Outer and Inner interleave; a plain counter could not.
    std::vector<int> order;

    void Tick() { ++ticks; }
    void Once() { ++once; }

    Routine Scaled() {
        co_await WaitForSeconds{1.0f};
        ++scaledDone;
    }
    Routine Real() {
        co_await WaitForSecondsRealtime{1.0f};
        ++realDone;
    }
    Routine Fixed() {
        for (int i = 0; i < 3; ++i) {
            co_await WaitForFixedUpdate{};
            ++fixedResumes;
        }
    }
    Routine Inner() {
        order.push_back(2);
        co_await NextFrame{};
        order.push_back(3);
    }
    Routine Outer() {
        order.push_back(1);
        co_await Inner();
        order.push_back(4);
        ++nestedDone;
    }
    // Has no end of its own, so it stops only from outside. It shares its counter with Tick.
    Routine Forever() {
        for (;;) {
            co_await NextFrame{};
            ++ticks;
        }
    }
};

struct Fixture {
    // Must stay above the engine: building the engine runs the lambda that fills this pointer, and
    // a later initializer would reset it to null.
    Timers* timers = nullptr;
    TestEngine t{[this](Scene& s) { timers = &s.CreateGameObject("Timers").AddComponent<Timers>(); }};
};

}  // namespace

TEST(Timers, InvokesRunInScaledTimeAndCanBeCancelled) {
    Fixture f;
    f.timers->Invoke(&Timers::Once, 0.5f);
    f.timers->InvokeRepeating(&Timers::Tick, 0.1f, 0.25f);
    EXPECT_TRUE(f.timers->IsInvoking(&Timers::Once));
    // The fifth tick would come at 1.1, so the count of 4 is not decided by rounding at the edge.
    f.t.Seconds(1.0);  // ticks at 0.1, 0.35, 0.6, 0.85
    EXPECT_EQ(f.timers->once, 1);
    EXPECT_EQ(f.timers->ticks, 4);
    EXPECT_FALSE(f.timers->IsInvoking(&Timers::Once));
    f.timers->CancelInvoke(&Timers::Tick);
    f.t.Seconds(1.0);
    EXPECT_EQ(f.timers->ticks, 4);
    EXPECT_FALSE(f.timers->IsInvoking());
}

TEST(Timers, TimeScaleZeroStopsScaledTimeButNotRealTime) {
    Fixture f;
    f.timers->Invoke(&Timers::Once, 0.5f);
    f.timers->StartCoroutine(f.timers->Scaled());
    f.timers->StartCoroutine(f.timers->Real());
    f.timers->StartCoroutine(f.timers->Fixed());
    Time::timeScale = 0;
    f.t.Seconds(2.0);
    EXPECT_EQ(f.timers->once, 0);
    EXPECT_EQ(f.timers->scaledDone, 0);
    EXPECT_EQ(f.timers->fixedResumes, 0);  // no physics steps either
    EXPECT_EQ(f.timers->realDone, 1);
    EXPECT_FLOAT_EQ(static_cast<float>(Time::time()), 0.0f);
    Time::timeScale = 1;
    // None of the stopped time counts, so the full 0.5 and 1.0 second waits still have to pass,
    // and 1.1 covers both.
    f.t.Seconds(1.1);
    EXPECT_EQ(f.timers->once, 1);
    EXPECT_EQ(f.timers->scaledDone, 1);
    EXPECT_EQ(f.timers->fixedResumes, 3);
}

TEST(Timers, AwaitedRoutineRunsInsideItsCaller) {
    Fixture f;
    f.timers->StartCoroutine(f.timers->Outer());
    EXPECT_EQ(f.timers->order, (std::vector<int>{1, 2}));  // runs at once up to the first wait
    f.t.Frame();
    // One frame is enough: when Inner ends, Outer goes on in that same frame instead of waiting
    // for the next.
    EXPECT_EQ(f.timers->order, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(f.timers->nestedDone, 1);
}

TEST(Timers, RoutinesStopWithTheirObjectAndInvokesDieWithIt) {
    Fixture f;
    f.timers->StartCoroutine(f.timers->Forever());
    f.t.Frames(3);
    EXPECT_EQ(f.timers->ticks, 3);
    f.timers->gameObject().SetActive(false);
    // Switched back on so that a routine that was merely paused would resume and raise the count.
    f.timers->gameObject().SetActive(true);
    f.t.Frames(3);
    EXPECT_EQ(f.timers->ticks, 3);  // deactivation stopped it for good

    auto routine = f.timers->StartCoroutine(f.timers->Forever());
    f.t.Frames(2);
    f.timers->StopCoroutine(routine);
    f.t.Frames(2);
    // The 3 from before plus the 2 frames that ran before the stop.
    EXPECT_EQ(f.timers->ticks, 5);

    f.timers->StartCoroutine(f.timers->Forever());
    f.timers->InvokeRepeating(&Timers::Tick, 0.1f, 0.1f);
    // Both a routine and a repeating invoke are pending here, so the destruction has to clear each
    // kind.
    Destroy(f.timers->gameObject());
    f.t.Seconds(1.0);
    EXPECT_EQ(f.t.engine().routines().size(), 0u);
    EXPECT_FALSE(f.t.engine().invokes().Has(*f.timers, nullptr));
}
