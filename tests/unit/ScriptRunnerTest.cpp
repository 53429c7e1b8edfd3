// Running scripts against a headless engine: set-up before the start-up scene, time-advancing commands,
// snapshots and the hooks the game and the UI fill.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/Objects.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/script/ScriptRunner.h"
#include "engine/script/Snapshot.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIBuilder.h"
#include "support/DataFixture.h"

using namespace engine;
using nlohmann::json;

namespace {

// Kept at file scope because the World scene's click listener captures nothing. It outlives a
// single run, so a test that reads it sets it to 0 first.
int playClicks = 0;

// The defaulted comparison lets a whole recorded sequence be checked against an expected vector in
// one go.
struct KeySample {
    bool held, down, up;
    bool operator==(const KeySample&) const = default;
};

// The probes write here through pointers while the engine runs, and the tests read the values
// after the script has ended.
struct Observations {
    int menuBuilds = 0;
    std::uint32_t randomInAwake = 0;
    LocalDateTime dateInAwake;
    std::vector<KeySample> upKey;  // one per frame of the menu
    bool otherStarted = false;
};

// Reads the random generator and the clock in Awake, so a seed or date that is applied after the
// scene awakes leaves no trace in what it records.
class MenuProbe : public Component {
public:
    explicit MenuProbe(Observations& o) : o_(&o) {}
    void Awake() override {
        o_->randomInAwake = Random::NextUInt();
        o_->dateInAwake = Clock::LocalDate();
    }
    // Adds one sample per update, so the position in the vector tells which menu frame a key state
    // belongs to.
    void Update() override {
        o_->upKey.push_back(
            {Input::GetKey(KeyCode::Up), Input::GetKeyDown(KeyCode::Up), Input::GetKeyUp(KeyCode::Up)});
    }

private:
    // Points into the ScriptedRun that built the scene, and does not own it.
    Observations* o_;
};

// The flag is set in Start and not in Awake, so it shows that the scene really began to run and
// was not merely built.
class Starter : public Component {
public:
    explicit Starter(Observations& o) : o_(&o) {}
    void Start() override { o_->otherStarted = true; }

private:
    Observations* o_;
};

// Stands in for a game that closes itself while a script still has frames to run.
class QuitOnFrame : public Component {
public:
    void Update() override {
        if (Time::frameCount() == kQuitFrame) Application::Quit();
    }
    // Public so that the test can compare the final frame count with it.
    static constexpr long kQuitFrame = 5;
};

// A fresh, not yet started engine with the scenes the tests load, as the app hands it to the runner.
struct ScriptedRun {
    // Declared before the engine and therefore destroyed after it, so the pointers held by the
    // scene's components stay valid while the engine is torn down.
    Observations seen;
    std::unique_ptr<Engine> engine;
    // The runner's output stream, which Snapshots() later splits into lines.
    std::ostringstream out;

    // Menu is registered first, and the tests expect it to be the start-up scene when a script
    // names no other. The scene builders capture this. That pointer stays good because the
    // unique_ptr member and the declared destructor leave the struct neither copyable nor movable.
    ScriptedRun() {
        engine = std::make_unique<Engine>(std::make_unique<HeadlessPlatform>(),
                                          EngineSettings{{"", ""}, 1, false});
        engine->scenes().Register("Menu", [this](Scene& s) {
            ++seen.menuBuilds;
            s.CreateGameObject("Probe").AddComponent<MenuProbe>(seen);
        });
        engine->scenes().Register("Other",
                                  [this](Scene& s) { s.CreateGameObject("S").AddComponent<Starter>(seen); });
        engine->scenes().Register("Quits",
                                  [](Scene& s) { s.CreateGameObject("Q").AddComponent<QuitOnFrame>(); });
        engine->scenes().Register("World", [](Scene& s) {
            auto& player = s.CreateGameObject("Player");
            player.SetTag("Player");
            player.transform().SetPosition({2.5f, -3.25f});
            s.CreateGameObject("Wall").transform().SetPosition({1, 1});
            s.CreateGameObject("Crate").AddComponent<BoxCollider2D>();  // untagged, listed for its collider
            // Tagged but inactive: a snapshot must still list it, with "active" false.
            auto& sleeping = s.CreateGameObject("Sleeping");
            sleeping.SetTag("Enemy");
            sleeping.SetActive(false);
            // UI: listed in the ui and buttons sections, never among the world objects.
            auto& canvas = ui::CreateCanvas(s, "Canvas");
            ui::CreateText(canvas.transform(), "m_Score", "SCORE 0", ui::Placement::At({0, 300}, {600, 80}));
            auto& play = ui::CreateButton(canvas.transform(), "m_PlayButton", "PLAY",
                                          ui::Placement::At({0, 0}, {400, 120}));
            // The tag would qualify a world object for the objects list, so this button shows that
            // UI is kept out even when it is tagged.
            play.gameObject().SetTag("Player");
            play.onClick.AddListener([] { ++playClicks; });
            auto& hidden = ui::CreateButton(canvas.transform(), "m_Hidden", "NO",
                                            ui::Placement::At({0, -300}, {400, 120}));
            hidden.gameObject().SetActive(false);
            // Tagged as well, so it is its destruction that must keep it out of the snapshot.
            auto& gone = s.CreateGameObject("Gone");
            gone.SetTag("Enemy");
            Destroy(gone);
        });
    }
    // The hooks are static and shared by the whole process. Without the reset, a section or filter
    // added by one test would show up in the next.
    ~ScriptedRun() { Snapshot::ResetHooks(); }

    // Load checks the script and Run executes it on the same runner. A ScriptError from Load is
    // not caught here, so a malformed script fails the test with an exception, while an error
    // during the run comes back in the result.
    ScriptResult Go(const std::string& script) {
        ScriptRunner runner(*engine, out);
        return runner.Run(runner.Load(script));
    }

    // Expects one JSON document per line. A line that is not JSON makes parse throw and fails the
    // test, and empty output gives an empty vector.
    std::vector<json> Snapshots() const {
        std::vector<json> lines;
        std::istringstream in(out.str());
        for (std::string line; std::getline(in, line);)
            lines.push_back(json::parse(line));
        return lines;
    }
};

// Reseeds the shared generator to work out the expected draw. Call it only after the run has
// stored its own value, since it changes the state that the engine uses.
std::uint32_t FirstDrawAfterSeed(std::uint64_t seed) {
    Random::InitState(seed);
    return Random::NextUInt();
}

// The first script sets seed and date ahead of "frames", so Menu must awake with both in place. In
// the second the seed comes after "frames", when Awake has already made its draw.
TEST(ScriptRun, SetUpCommandsTakeEffectBeforeTheStartUpSceneAwakes) {
    {
        ScriptedRun early;
        ASSERT_EQ(early
                      .Go(R"([{"cmd": "seed", "value": 7}, {"cmd": "date", "value": "2026-12-22T08:00:00"},
                              {"cmd": "frames", "n": 1}])")
                      .exitCode,
                  0);
        EXPECT_EQ(early.seen.menuBuilds, 1);
        EXPECT_EQ(early.seen.randomInAwake, FirstDrawAfterSeed(7));
        EXPECT_EQ(early.seen.dateInAwake, (LocalDateTime{2026, 12, 22, 8, 0, 0, 2}));
    }
    ScriptedRun late;  // after the first time-advancing command the scene already exists
    ASSERT_EQ(late.Go(R"([{"cmd": "frames", "n": 1}, {"cmd": "seed", "value": 7}])").exitCode, 0);
    EXPECT_NE(late.seen.randomInAwake, FirstDrawAfterSeed(7));
}

// Menu must not be built at all. No "frames" command follows, so the scene command itself has to
// run Other far enough for Start to be called before the snapshot.
TEST(ScriptRun, ALeadingSceneCommandReplacesTheStartUpScene) {
    ScriptedRun run;
    ASSERT_EQ(run.Go(R"([{"cmd": "scene", "name": "Other"}, {"cmd": "snapshot"}])").exitCode, 0);
    EXPECT_EQ(run.seen.menuBuilds, 0);
    EXPECT_TRUE(run.seen.otherStarted);
    ASSERT_EQ(run.Snapshots().size(), 1u);
    EXPECT_EQ(run.Snapshots()[0]["scene"], "Other");
}

// Here Menu is already running, so the switch happens in a live engine. The snapshot comes
// straight after it and must already name Other.
TEST(ScriptRun, ALaterSceneCommandRunsUntilTheNewSceneHasStarted) {
    ScriptedRun run;
    ASSERT_EQ(run.Go(R"([{"cmd": "frames", "n": 1}, {"cmd": "scene", "name": "Other"}, {"cmd": "snapshot"}])")
                  .exitCode,
              0);
    EXPECT_EQ(run.seen.menuBuilds, 1);
    EXPECT_TRUE(run.seen.otherStarted);
    EXPECT_EQ(run.Snapshots()[0]["scene"], "Other");
}

// The two extra frames after the hold show the release: "up" is reported for one frame, and then
// the key is idle.
TEST(ScriptRun, KeysAreHeldForExactlyTheirFramesThenReleased) {
    ScriptedRun run;
    ASSERT_EQ(run.Go(R"([{"cmd": "keys", "down": ["Up"], "frames": 3}, {"cmd": "frames", "n": 2}])").exitCode,
              0);
    // The columns are held, down and up. "Down" is true on the first of the three frames only, and
    // "up" on the fourth, when the key is no longer held.
    const std::vector<KeySample> expected = {{true, true, false},
                                             {true, false, false},
                                             {true, false, false},
                                             {false, false, true},
                                             {false, false, false}};
    EXPECT_EQ(run.seen.upKey, expected);
}

// A frame is a sixtieth of a second. 30 frames make 0.5 s, and 2.5 s more add 150 frames, so the
// second snapshot stands at frame 180 and 3.0 s.
TEST(ScriptRun, FramesAndSecondsAdvanceSimulatedTime) {
    ScriptedRun run;
    ASSERT_EQ(run.Go(R"([{"cmd": "frames", "n": 30}, {"cmd": "snapshot"}, {"cmd": "seconds", "n": 2.5},
                        {"cmd": "snapshot"}])")
                  .exitCode,
              0);
    const auto s = run.Snapshots();
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0]["frame"], 30);
    EXPECT_NEAR(s[0]["time"].get<double>(), 0.5, 1e-4);
    EXPECT_EQ(s[1]["frame"], 180);
    EXPECT_NEAR(s[1]["realtime"].get<double>(), 3.0, 1e-6);
}

struct UntilCase {
    const char* script;
    int exitCode;
    // The total for the whole script, including frames run before the until command.
    long framesRun;
};

class ScriptUntil : public ::testing::TestWithParam<UntilCase> {};

TEST_P(ScriptUntil, RunsUntilTheConditionHoldsOrTimesOut) {
    ScriptedRun run;
    EXPECT_EQ(run.Go(GetParam().script).exitCode, GetParam().exitCode) << GetParam().script;
    // Read while the run's engine still exists, since the count is reached through the static
    // Time.
    EXPECT_EQ(Time::frameCount(), GetParam().framesRun) << GetParam().script;
}

// The second script's condition already holds at frame 2, so until runs no further frame. "frame >
// 1000" gives up after 0.5 s, which is 30 frames, with exit code 3. The last one times out at 60
// frames, and the count would be 65 if the commands after a failed until still ran.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptUntil,
    ::testing::Values(
        UntilCase{R"([{"cmd": "until", "expr": "frame >= 10", "seconds": 5}])", 0, 10},
        UntilCase{R"([{"cmd": "frames", "n": 2}, {"cmd": "until", "expr": "scene == 'Menu'", "seconds": 1}])",
                  0, 2},
        UntilCase{R"([{"cmd": "until", "expr": "frame > 1000", "seconds": 0.5}])", 3, 30},
        UntilCase{
            R"([{"cmd": "until", "expr": "scene == 'Other'", "seconds": 1}, {"cmd": "frames", "n": 5}])", 3,
            60}));

// Command indexes start at 0, so the until is command 1. The message ends with the values of the
// fields that the condition reads, which shows why it stayed false. The empty output proves that
// the snapshot after it did not run.
TEST(ScriptRun, ATimedOutUntilSaysWhatItSaw) {
    ScriptedRun run;
    const auto result =
        run.Go(R"([{"cmd": "frames", "n": 1}, {"cmd": "until", "expr": "scene == 'Other'", "seconds": 0.5},
                                   {"cmd": "snapshot"}])");
    EXPECT_EQ(result.exitCode, 3);
    EXPECT_EQ(result.message,
              "script command 1 (until): 'scene == 'Other'' still false after 0.5 s (scene = \"Menu\")");
    EXPECT_TRUE(run.out.str().empty());
}

// Both ways of quitting give exit code 0 and drop the rest of the script, so neither snapshot is
// written.
TEST(ScriptRun, QuitFromTheScriptOrTheGameEndsTheRunWell) {
    {
        ScriptedRun byScript;
        EXPECT_EQ(
            byScript.Go(R"([{"cmd": "frames", "n": 1}, {"cmd": "quit"}, {"cmd": "snapshot"}])").exitCode, 0);
        EXPECT_TRUE(byScript.out.str().empty());
    }

    ScriptedRun byGame;
    EXPECT_EQ(
        byGame.Go(R"([{"cmd": "scene", "name": "Quits"}, {"cmd": "frames", "n": 100}, {"cmd": "snapshot"}])")
            .exitCode,
        0);
    // The script asked for 100 frames, but the game quit on frame 5, and the command must stop
    // there.
    EXPECT_EQ(Time::frameCount(), QuitOnFrame::kQuitFrame);
    EXPECT_TRUE(byGame.out.str().empty());
}

// The first script taps in the Menu scene, which has no buttons, so its first command fails with
// exit code 2.
TEST(ScriptRun, TapClicksAVisibleButtonAndFailsOnAHiddenOrMissingOne) {
    {
        ScriptedRun none;
        const auto refused = none.Go(R"([{"cmd": "tap", "object": "m_PlayButton"}])");
        EXPECT_EQ(refused.exitCode, 2);
        EXPECT_EQ(refused.message,
                  "script command 0 (tap): no active interactable button named 'm_PlayButton'");
    }

    ScriptedRun run;
    // Other tests may have left a count behind.
    playClicks = 0;
    // The run stops at the tap on the hidden button, so of the two snapshots only the one before
    // it is written.
    EXPECT_EQ(run.Go(R"([{"cmd": "scene", "name": "World"}, {"cmd": "tap", "object": "m_PlayButton"},
                        {"cmd": "snapshot"}, {"cmd": "tap", "object": "m_Hidden"}, {"cmd": "snapshot"}])")
                  .exitCode,
              2);
    EXPECT_EQ(playClicks, 1);
    ASSERT_EQ(run.Snapshots().size(), 1u);
    EXPECT_EQ(run.Snapshots()[0]["frame"], 2);  // the scene's first frame, then one for the tap
}

// /dev/null is a device and not a directory, so no file can be created beneath it, whatever rights
// the test runs with.
TEST(ScriptRun, AScreenshotThatCannotBeSavedStopsTheRun) {
    ScriptedRun run;
    vexmoor::test::LogCapture log;
    const auto result =
        run.Go(R"([{"cmd": "frames", "n": 1}, {"cmd": "screenshot", "path": "/dev/null/x.png"}])");
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.message,
              "script command 1 (screenshot): could not save a screenshot to '/dev/null/x.png'");
    EXPECT_TRUE(log.HasError({"/dev/null/x.png"})) << log.AllErrors();  // the renderer says why
}

// The hooks go in before the script is loaded, because Load refuses an until expression whose
// section snapshots do not have.
TEST(ScriptRun, SnapshotListsTaggedWorldObjectsAndWhatTheHooksAdd) {
    ScriptedRun run;
    // Wall has neither a tag nor a collider, so this filter is what brings it into the list.
    Snapshot::SetObjectFilter([](const GameObject& go) { return go.name() == "Wall"; });
    // An empty optional leaves the field out of that object altogether and does not write a null,
    // as the check on Wall confirms.
    Snapshot::AddObjectField("hp", [](const GameObject& go) -> std::optional<json> {
        if (go.name() == "Player") return 3;
        return std::nullopt;
    });
    Snapshot::AddSection("match", [] { return json{{"lives", 3}}; });
    ASSERT_EQ(
        run.Go(R"([{"cmd": "scene", "name": "World"}, {"cmd": "until", "expr": "match.lives == 3 && text ~ 'SCORE'",
                        "seconds": 1}, {"cmd": "snapshot"}])")
            .exitCode,
        0);
    const json s = run.Snapshots().at(0);
    for (const char* key :
         {"frame", "time", "realtime", "time_scale", "scene", "objects", "ui", "buttons", "match"})
        EXPECT_TRUE(s.contains(key)) << key;
    // A button's label is a text object of its own named "Text". The label of the inactive
    // m_Hidden button is not listed.
    EXPECT_EQ(s["ui"],
              json::parse(R"([{"name": "m_Score", "text": "SCORE 0"}, {"name": "Text", "text": "PLAY"}])"));
    EXPECT_EQ(s["buttons"], json::parse(R"(["m_PlayButton"])"));

    std::map<std::string, json> byName;
    for (const auto& o : s["objects"])
        byName[o["name"].get<std::string>()] = o;
    // The four are Player and Sleeping by their tags, Wall by the filter and Crate by its
    // collider.
    EXPECT_EQ(byName.size(), 4u) << s["objects"].dump();
    EXPECT_TRUE(byName.count("Crate"));  // not the UI object, not the destroyed one
    const json& player = byName["Player"];
    EXPECT_EQ(player["tag"], "Player");
    EXPECT_EQ(player["pos"], json::parse("[2.5, -3.25]"));
    // For y, -3.25 becomes -4, where cutting off the fraction would give -3.
    EXPECT_EQ(player["cell"], json::parse("[2, -4]"));  // the cell under the position, rounding down
    EXPECT_EQ(player["hp"], 3);
    EXPECT_TRUE(player["active"].get<bool>());
    EXPECT_FALSE(byName["Wall"].contains("hp"));
    EXPECT_EQ(byName["Wall"]["tag"], "Untagged");
    EXPECT_FALSE(byName["Sleeping"]["active"].get<bool>());
}

// Pairs the flag given to AddCommand with the number of Menu builds that the command should find
// when it runs.
struct AddedCase {
    bool advancesTime;
    int menuBuildsWhenItRuns;
};

class AddedCommand : public ::testing::TestWithParam<AddedCase> {};

// A command that does not advance time still belongs to the set-up, so it runs before the start-up
// scene is built. One that does advance time makes the runner build the scene first.
TEST_P(AddedCommand, EndsTheSetUpPhaseOnlyWhenItAdvancesTime) {
    ScriptedRun run;
    // Stays at -1 if the command is never called, which matches neither expected count.
    int buildsSeen = -1;
    // The command table is static, while this handler refers to locals of the test.
    ScriptRunner::AddCommand(
        "probe", [&](ScriptRunner&, const ScriptCommand&) { buildsSeen = run.seen.menuBuilds; },
        GetParam().advancesTime);
    // EXPECT and not ASSERT, so that a wrong exit code does not return from the test before the
    // command is removed.
    EXPECT_EQ(run.Go(R"([{"cmd": "probe"}, {"cmd": "frames", "n": 1}])").exitCode, 0);
    // Must happen before the test ends, or the table would keep a handler with dangling
    // references.
    ScriptRunner::RemoveCommand("probe");
    EXPECT_EQ(buildsSeen, GetParam().menuBuildsWhenItRuns);
}

INSTANTIATE_TEST_SUITE_P(Cases, AddedCommand, ::testing::Values(AddedCase{false, 0}, AddedCase{true, 1}));

// The handler throws a plain std::runtime_error and not a ScriptError. Run must turn it into exit
// code 2 and put the command's index and name in front of the text.
TEST(ScriptRun, AnAddedCommandThatThrowsStopsTheRunNamingIt) {
    ScriptedRun run;
    ScriptRunner::AddCommand(
        "state", [](ScriptRunner&, const ScriptCommand&) { throw std::runtime_error("no such level"); },
        false);
    const auto result = run.Go(R"([{"cmd": "frames", "n": 1}, {"cmd": "state"}])");
    // Removed before the checks, so a failing one cannot leave the command behind for other tests.
    ScriptRunner::RemoveCommand("state");
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.message, "script command 1 (state): no such level");
}

}  // namespace
