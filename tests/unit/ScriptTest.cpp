// Loading scripts (every command's fields checked before anything runs) and `until` conditions.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/script/Condition.h"
#include "engine/script/ScriptRunner.h"
#include "engine/script/Snapshot.h"

using engine::Condition;
using engine::ScriptError;
using engine::ScriptRunner;
using nlohmann::json;

namespace {

// An engine that knows two scenes and has not started, as the app hands it to the runner.
struct Loader {
    // Engine and stream are declared before the runner that is built on them, so the runner is
    // destroyed first.
    std::unique_ptr<engine::Engine> engine;
    std::ostringstream out;
    std::unique_ptr<ScriptRunner> runner;

    // The scenes can be empty because nothing is run here: Load only needs their names, to check
    // scene commands.
    Loader() {
        engine = std::make_unique<engine::Engine>(std::make_unique<engine::HeadlessPlatform>(),
                                                  engine::EngineSettings{{"", ""}, 1, false});
        engine->scenes().Register("Menu", [](engine::Scene&) {});
        engine->scenes().Register("TankScene", [](engine::Scene&) {});
        runner = std::make_unique<ScriptRunner>(*engine, out);
    }

    // Returns the error text, or "(loaded)" if the script was accepted. It also checks that the
    // error carries the bad-script exit code. An exception of another type is not caught and fails
    // the test.
    std::string ErrorOf(const std::string& script) {
        try {
            runner->Load(script);
        } catch (const ScriptError& e) {
            EXPECT_EQ(e.exitCode(), engine::ScriptExit::kBadScript);
            return e.what();
        }
        return "(loaded)";
    }
};

// One script that must be refused, with text that the error has to contain.
struct BadScript {
    const char* script;
    const char* message;  // a part of the error line
};

class ScriptLoadErrors : public ::testing::TestWithParam<BadScript> {};

// The search is for a part of the message, so a case may leave out the prefix or the end of it.
// The script is loaded a second time only to print the full error when the check fails.
TEST_P(ScriptLoadErrors, NameTheCommandIndexAndField) {
    Loader loader;
    EXPECT_NE(loader.ErrorOf(GetParam().script).find(GetParam().message), std::string::npos)
        << "script: " << GetParam().script << "\nerror: " << loader.ErrorOf(GetParam().script);
}

// Indexes count from 0 and point at the first bad command, as in the keys case with index 3. 1e12
// is a whole number but is still refused as a frame count. The script with "frame" in place of
// "frames" has both an unknown and a missing field, and the unknown one is reported, which points
// straight at the typing mistake. The misspelt 'scnee' is caught at load, so it cannot turn into
// an until that waits for its full time.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptLoadErrors,
    ::testing::Values(
        BadScript{"[{\"cmd\": \"frames\", \"n\": 1}", "script: not valid JSON"},
        BadScript{R"({"cmd": "frames", "n": 1})", "script: must be a JSON array of commands"},
        BadScript{R"([42])", "script command 0: must be an object"},
        BadScript{R"([{"n": 1}])", "script command 0: field 'cmd' must be a command name"},
        BadScript{R"([{"cmd": 7}])", "script command 0: field 'cmd' must be a command name"},
        BadScript{R"([{"cmd": "frames", "n": 1}, {"cmd": "teleport", "key": "a", "value": 1}])",
                  "script command 1 (teleport): unknown command"},
        BadScript{R"([{"cmd": "frames"}])", "script command 0 (frames): field 'n' is missing"},
        BadScript{R"([{"cmd": "frames", "n": 0}])",
                  "script command 0 (frames): field 'n' must be a positive integer"},
        BadScript{R"([{"cmd": "frames", "n": -3}])", "field 'n' must be a positive integer"},
        BadScript{R"([{"cmd": "frames", "n": 1.5}])", "field 'n' must be a positive integer"},
        BadScript{R"([{"cmd": "frames", "n": "60"}])", "field 'n' must be a positive integer"},
        BadScript{R"([{"cmd": "frames", "n": 1e12}])", "field 'n' must be a positive integer"},
        BadScript{R"([{"cmd": "seconds", "n": 0}])",
                  "script command 0 (seconds): field 'n' must be a positive number"},
        BadScript{R"([{"cmd": "frames", "n": 1}, {"cmd": "snapshot"}, {"cmd": "snapshot"},
                      {"cmd": "keys", "down": ["Up"], "frames": 0}])",
                  "script command 3 (keys): field 'frames' must be a positive integer"},
        BadScript{R"([{"cmd": "keys", "down": ["Up"]}])",
                  "script command 0 (keys): field 'frames' is missing"},
        BadScript{R"([{"cmd": "keys", "down": "Up", "frames": 5}])",
                  "field 'down' must be a non-empty array of strings"},
        BadScript{R"([{"cmd": "keys", "down": [], "frames": 5}])",
                  "field 'down' must be a non-empty array of strings"},
        BadScript{R"([{"cmd": "keys", "down": ["Up", 3], "frames": 5}])",
                  "field 'down' must be a non-empty array of strings"},
        BadScript{R"([{"cmd": "keys", "down": ["Jump"], "frames": 5}])",
                  "field 'down' names an unknown key 'Jump'"},
        BadScript{R"([{"cmd": "keys", "down": ["Up"], "frame": 5}])",
                  "script command 0 (keys): field 'frame' is not a field of this command"},
        BadScript{R"([{"cmd": "tap"}])", "script command 0 (tap): field 'object' is missing"},
        BadScript{R"([{"cmd": "tap", "object": ""}])", "field 'object' must be a non-empty string"},
        BadScript{R"([{"cmd": "until", "expr": "scene == 'Menu'"}])",
                  "script command 0 (until): field 'seconds' is missing"},
        BadScript{R"([{"cmd": "until", "expr": "scene = 'Menu'", "seconds": 1}])",
                  "field 'expr' is not a condition"},
        BadScript{R"([{"cmd": "until", "expr": 3, "seconds": 1}])",
                  "field 'expr' must be a non-empty string"},
        BadScript{R"([{"cmd": "until", "expr": "scnee == 'Menu'", "seconds": 1}])",
                  "field 'expr' reads 'scnee', which snapshots do not have"},
        BadScript{R"([{"cmd": "scene", "name": "Nowhere"}])",
                  "script command 0 (scene): field 'name' names no scene"},
        BadScript{R"([{"cmd": "date", "value": "2026-13-01"}])",
                  "script command 0 (date): field 'value' must be a date"},
        BadScript{R"([{"cmd": "date", "value": 20261222}])", "field 'value' must be a date"},
        BadScript{R"([{"cmd": "seed", "value": -1}])",
                  "script command 0 (seed): field 'value' must be a non-negative integer"},
        BadScript{R"([{"cmd": "seed", "value": "3"}])", "field 'value' must be a non-negative integer"},
        BadScript{R"([{"cmd": "screenshot"}])", "script command 0 (screenshot): field 'path' is missing"},
        BadScript{R"([{"cmd": "snapshot", "sections": ["scene"]}])",
                  "field 'sections' is not a field of this command"}));

// Nothing is run, so the tap on a button that does not exist here is accepted: Load checks the
// form of the command, and the object is looked up when the script runs.
TEST(ScriptLoad, AcceptsEveryBuiltInCommandInItsDocumentedForms) {
    Loader loader;
    // The seed is 2^64 - 1, the largest unsigned 64-bit value, which a signed or floating-point
    // reading would not keep. The "comment" field is allowed although the date command has no use
    // for it.
    const auto script = loader.runner->Load(R"([
        {"cmd": "seed", "value": 18446744073709551615},
        {"cmd": "date", "value": "2026-12-22"},
        {"cmd": "date", "value": "2026-12-22T23:59:30", "comment": "a minute before midnight"},
        {"cmd": "scene", "name": "TankScene"},
        {"cmd": "frames", "n": 60},
        {"cmd": "seconds", "n": 2.5},
        {"cmd": "keys", "down": ["Up", "Space", "Escape", "F", "W"], "frames": 30},
        {"cmd": "tap", "object": "m_PlayButton"},
        {"cmd": "until", "expr": "scene == 'Menu' && text ~ 'PLAY'", "seconds": 60},
        {"cmd": "snapshot"},
        {"cmd": "screenshot", "path": "out.png"},
        {"cmd": "quit"}])");
    ASSERT_EQ(script.size(), 12u);
    // Each loaded command keeps its position in the array, counted from 0, so the seventh entry
    // has index 6. Error messages use the same numbering.
    EXPECT_EQ(script[6].index(), 6);
    EXPECT_EQ(script[6].name(), "keys");
    // An empty array is a valid script with nothing to do.
    EXPECT_EQ(loader.runner->Load("[]").size(), 0u);
}

// The same script is refused before AddCommand and accepted afterwards, on a runner that already
// existed, so commands are looked up at load time.
TEST(ScriptLoad, AddedCommandsAreKnownAndCheckedWithTheirOwnValidator) {
    Loader loader;
    EXPECT_NE(loader.ErrorOf(R"([{"cmd": "wager", "key": "coins", "value": 5}])").find("unknown command"),
              std::string::npos);
    // The validator reads the fields that the command needs, and a missing one is reported with
    // the same index and name prefix as for a built-in command. The empty handler is enough
    // because the script is not run.
    ScriptRunner::AddCommand(
        "wager", [](ScriptRunner&, const engine::ScriptCommand&) {}, false,
        [](const engine::ScriptCommand& c) { c.String("key"), c.Value("value"); });
    EXPECT_EQ(loader.ErrorOf(R"([{"cmd": "wager", "key": "coins", "value": 5}])"), "(loaded)");
    EXPECT_NE(loader.ErrorOf(R"([{"cmd": "wager", "value": 5}])")
                  .find("script command 0 (wager): field 'key' is missing"),
              std::string::npos);
    // The name of a built-in command is taken, and trying to add it again is a logic_error.
    EXPECT_THROW(ScriptRunner::AddCommand("frames", {}, true), std::logic_error);
    // The table is shared by the whole process, so the command has to go before another test
    // expects "wager" to be unknown.
    ScriptRunner::RemoveCommand("wager");
    EXPECT_FALSE(ScriptRunner::HasCommand("wager"));
}

// The sections are looked up when a script is loaded, so one added after the runner was built
// counts for the next Load.
TEST(ScriptLoad, UntilMayReadSectionsTheGameAdds) {
    Loader loader;
    const char* script = R"([{"cmd": "until", "expr": "match.lives == 3", "seconds": 1}])";
    EXPECT_NE(loader.ErrorOf(script).find("reads 'match'"), std::string::npos);
    engine::Snapshot::AddSection("match", [] { return json{{"lives", 3}}; });
    EXPECT_EQ(loader.ErrorOf(script), "(loaded)");
    // Hooks are static, and Loader does not reset them itself, so a leftover "match" would spoil
    // the first check above if the test were repeated.
    engine::Snapshot::ResetHooks();
}

// --- conditions -------------------------------------------------------------------------------------------

const json& Sample() {
    // Parsed once, on the first call, and kept for the life of the program, so the returned
    // reference stays valid. time_scale is written as 0.0 to make it a floating-point value.
    static const json snapshot = json::parse(R"({
        "scene": "Menu", "frame": 120, "time_scale": 0.0,
        "match": {"lives": 3, "is_game_on": true, "level_type": "campaign"},
        "ui": [{"name": "m_Score", "text": "SCORE 1200"}, {"name": "Title", "text": "VEXMOOR"}],
        "objects": [{"name": "Eagle", "pos": [0.5, -11.5]}]})");
    return snapshot;
}

// A condition that must parse, with its expected result on Sample().
struct ConditionCase {
    const char* expr;
    bool holds;
};

class ConditionOnSnapshot : public ::testing::TestWithParam<ConditionCase> {};

// A syntax error would throw out of Parse and fail the case, so a false result cannot be mistaken
// for a refused expression.
TEST_P(ConditionOnSnapshot, Evaluates) {
    EXPECT_EQ(Condition::Parse(GetParam().expr).Evaluate(Sample()), GetParam().holds) << GetParam().expr;
}

// "text" looks through the texts in the ui section, and one match is enough: 'SCORE' is found in
// the first entry and 'VEXMOOR' in the second. A number in a path is an array index, so
// objects.0.pos.1 reads -11.5, while objects.5 is past the end and counts as missing. Numbers
// compare by value, so 1.2e2 equals 120. The last case has an escaped quote inside the string: it
// must parse, and it is false because the scene is Menu.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConditionOnSnapshot,
    ::testing::Values(
        ConditionCase{"scene == 'Menu'", true}, ConditionCase{"scene != 'Menu'", false},
        ConditionCase{"scene == \"Menu\"", true}, ConditionCase{"scene=='Menu'", true},
        ConditionCase{"frame >= 120", true}, ConditionCase{"frame > 120", false},
        ConditionCase{"frame < 120.5", true}, ConditionCase{"frame <= 119", false},
        ConditionCase{"frame == 1.2e2", true}, ConditionCase{"frame > -1", true},
        ConditionCase{"120 == frame", true},
        ConditionCase{"time_scale == 0", true},  // a float field against an integer literal
        ConditionCase{"match.lives == 3", true},
        // Different kinds are never equal, and have no order.
        ConditionCase{"match.lives == '3'", false}, ConditionCase{"match.lives != '3'", true},
        ConditionCase{"match.is_game_on == true", true}, ConditionCase{"match.is_game_on == false", false},
        ConditionCase{"match.is_game_on < true", false}, ConditionCase{"scene < 3", false},
        // A field the snapshot lacks satisfies nothing, not even !=.
        ConditionCase{"match.enemies_left == 0", false}, ConditionCase{"match.enemies_left != 0", false},
        ConditionCase{"profile.player_coins >= 0", false}, ConditionCase{"text ~ 'SCORE'", true},
        ConditionCase{"text ~ 'VEXMOOR'", true}, ConditionCase{"text ~ 'GAME OVER'", false},
        ConditionCase{"match.level_type ~ 'camp'", true}, ConditionCase{"objects.0.name == 'Eagle'", true},
        ConditionCase{"objects.0.pos.1 < -11", true}, ConditionCase{"objects.5.name == 'Eagle'", false},
        ConditionCase{"scene == 'Menu' && match.lives > 2", true},
        ConditionCase{"scene == 'X' && frame == 120", false},
        ConditionCase{"scene == 'X' || frame == 120", true},
        // && binds tighter than ||: read left to right, this would be false.
        ConditionCase{"match.lives == 3 || scene == 'X' && frame == 0", true},
        ConditionCase{"scene == 'it\\'s'", false}));

class ConditionSyntax : public ::testing::TestWithParam<const char*> {};

// Parse reports errors as std::invalid_argument. Load passes the problem on as a ScriptError
// saying that 'expr' is not a condition.
TEST_P(ConditionSyntax, IsRefused) {
    EXPECT_THROW(Condition::Parse(GetParam()), std::invalid_argument) << GetParam();
}

// "1 == 1" is refused because neither side names a field. The right side of ~ has to be a string
// literal, so a number or another field will not do. A field without a comparison is not a
// condition, parentheses are not part of the syntax, and whatever follows a complete condition is
// an error.
INSTANTIATE_TEST_SUITE_P(Cases, ConditionSyntax,
                         ::testing::Values("", "scene", "scene ==", "scene = 'Menu'", "scene == 'Menu",
                                           "text ~ 3", "text ~ scene", "1 == 1", "scene == 'Menu' &&",
                                           "scene == 'Menu' extra", "match. == 1", "frame == 12abc",
                                           "frame === 1", "(scene == 'Menu')"));

TEST(Condition, SyntaxErrorsGiveTheColumn) {
    try {
        // Columns count from 1. "scene" starts at 1, "==" at 7 and 'Menu' at 10, so the stray word
        // begins at 17.
        Condition::Parse("scene == 'Menu' extra");
        // Reached only if Parse accepts the text, which must fail the test.
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("column 17"), std::string::npos) << e.what();
    }
}

// Sections() gives the top-level snapshot keys that a condition depends on, in order of first use.
// "text" stands for "ui", and "match" is read twice but listed once.
TEST(Condition, ListsTheSectionsItReadsAndDescribesTheirValues) {
    const auto c =
        Condition::Parse("text ~ 'x' && match.lives == 3 || match.level_type == 'daily' || frame > 1");
    EXPECT_EQ(c.Sections(), (std::vector<std::string>{"ui", "match", "frame"}));
    // Describe lists the fields on both sides of ||, in the order they are written. Sample() has
    // no match.score, so it is shown as missing and is not left out. This is the text found at the
    // end of a timed-out until's message.
    const auto d = Condition::Parse("scene == 'X' || match.score > 1").Describe(Sample());
    EXPECT_EQ(d, "scene = \"Menu\", match.score = (missing)");
}

}  // namespace
