// The real `vexmoor` binary driven by scripts, headless: exit codes, snapshot lines, folders and flags.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include <unistd.h>
#include <nlohmann/json.hpp>

#include "game/progress/LocalStorage.h"
#include "game/progress/ROT47.h"
#include "support/ChildProcess.h"
#include "support/ScratchDir.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

struct Outcome {
    int exitCode = -1;
    std::vector<std::string> lines;  // standard output
    std::string errors;              // standard error
    double msToFirstLine = -1;       // from spawning to the first line on standard output
};

// A scratch folder per test, holding the data folder, the script and the captured standard error.
class App : public ::testing::Test {
protected:
    fs::path dataDir() const { return dir_ / "data"; }

    std::string WriteScript(const std::string& text) {
        const fs::path path = dir_ / "script.json";
        std::ofstream(path) << text;
        return path.string();
    }

    // A script for a player past the first launch, whom the menu keeps (a first launch goes to the tutorial).
    Outcome ReturningPlayerScript(const std::string& text, std::vector<std::string> extra = {}) {
        const auto open = text.find('[');
        return Script(text.substr(0, open + 1) + kReturningPlayer + text.substr(open + 1), std::move(extra));
    }
    static constexpr const char* kReturningPlayer =
        R"({"cmd": "profile", "key": "first_time", "value": false},
           {"cmd": "profile", "key": "non_first_time", "value": true},)";

    Outcome Script(const std::string& text, std::vector<std::string> extra = {}) {
        std::vector<std::string> args = {"--headless", "--data-dir", dataDir().string(), "--script",
                                         WriteScript(text)};
        args.insert(args.end(), extra.begin(), extra.end());
        return Launch(args);
    }

    Outcome Launch(const std::vector<std::string>& args, const std::vector<std::string>& env = {}) {
        std::vector<std::string> argv = {VEXMOOR_APP_PATH};
        argv.insert(argv.end(), args.begin(), args.end());
        const std::string errPath = (dir_ / "stderr.txt").string();
        const auto start = std::chrono::steady_clock::now();
        vexmoor::test::ChildProcess app(std::move(argv), vexmoor::test::ChildProcess::Output::Pipe, errPath,
                                        env);
        Outcome outcome;
        while (auto line = app.ReadLine()) {
            if (outcome.lines.empty())
                outcome.msToFirstLine =
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                        .count();
            outcome.lines.push_back(std::move(*line));
        }
        outcome.exitCode = app.Wait();
        std::ifstream err(errPath);
        outcome.errors.assign(std::istreambuf_iterator<char>(err), {});
        return outcome;
    }

    vexmoor::test::ScratchDir dir_{"vexmoor-e2e"};
};

constexpr const char* kPlay = R"([
    {"cmd": "seed", "value": 3},
    {"cmd": "date", "value": "2026-12-22T18:00:00"},
    {"cmd": "frames", "n": 30},
    {"cmd": "snapshot"},
    {"cmd": "keys", "down": ["Up", "Space"], "frames": 10},
    {"cmd": "snapshot"},
    {"cmd": "seconds", "n": 1},
    {"cmd": "snapshot"},
    {"cmd": "quit"},
    {"cmd": "frames", "n": 100000}])";

TEST_F(App, AScriptedRunPrintsOneSnapshotPerLineAndNothingElse) {
    const Outcome run = ReturningPlayerScript(kPlay, {"--dev"});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    ASSERT_EQ(run.lines.size(), 3u) << run.errors;
    const long expectedFrames[] = {30, 40, 100};
    for (std::size_t i = 0; i < run.lines.size(); ++i) {
        const json s = json::parse(run.lines[i]);  // throws, failing the test, on anything but a JSON line
        EXPECT_EQ(s["scene"], "Menu");
        EXPECT_EQ(s["frame"], expectedFrames[i]);
        EXPECT_NEAR(s["time"].get<double>(), expectedFrames[i] / 60.0, 1e-3);
        EXPECT_NEAR(s["realtime"].get<double>(), expectedFrames[i] / 60.0, 1e-6);
        EXPECT_EQ(s["time_scale"], 1.0);
    }
    EXPECT_TRUE(fs::is_directory(dataDir() / "files"));
    EXPECT_TRUE(fs::is_directory(dataDir() / "external"));

    // Cold start, reported rather than asserted: timings belong in benchmarks.
    const std::string marker = "cold start: first frame done ";
    const auto at = run.errors.find(marker);
    ASSERT_NE(at, std::string::npos) << run.errors;
    const double inProcessMs = std::strtod(run.errors.c_str() + at + marker.size(), nullptr);
    std::cerr << "[ cold start ] spawn to first snapshot line " << run.msToFirstLine
              << " ms; in process to first frame " << inProcessMs << " ms\n";
}

TEST_F(App, TheSameSeedAndScriptGiveTheSameSnapshots) {
    const Outcome first = ReturningPlayerScript(kPlay);
    fs::remove_all(dataDir());  // the same data folder as well: the first run saved a profile
    const Outcome second = ReturningPlayerScript(kPlay);
    ASSERT_EQ(first.exitCode, 0) << first.errors;
    EXPECT_EQ(first.lines, second.lines);
}

struct Failing {
    const char* name;
    const char* script;
    int exitCode;
    const char* message;  // a part of standard error
};

class AppFailures : public App, public ::testing::WithParamInterface<Failing> {};

TEST_P(AppFailures, StopWithTheirExitCodeAndAMessage) {
    const Outcome run = Script(GetParam().script);
    EXPECT_EQ(run.exitCode, GetParam().exitCode) << GetParam().name << "\n" << run.errors;
    EXPECT_NE(run.errors.find(GetParam().message), std::string::npos) << GetParam().name << "\n"
                                                                      << run.errors;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AppFailures,
    ::testing::Values(
        Failing{
            "bad field",
            R"([{"cmd": "frames", "n": 1}, {"cmd": "snapshot"}, {"cmd": "keys", "down": ["Up"], "frames": -1}])",
            2, "script command 2 (keys): field 'frames' must be a positive integer"},
        Failing{"unknown command", R"([{"cmd": "teleport", "to": [1, 2]}])", 2,
                "script command 0 (teleport): unknown command"},
        Failing{"not JSON", "[{", 2, "script: not valid JSON"},
        Failing{
            "until times out",
            R"([{"cmd": "profile", "key": "first_time", "value": false},
                {"cmd": "until", "expr": "scene == 'TankScene'", "seconds": 0.5}])",
            3, "script command 1 (until): 'scene == 'TankScene'' still false after 0.5 s (scene = \"Menu\")"},
        Failing{"tap on no button",
                R"([{"cmd": "frames", "n": 1}, {"cmd": "tap", "object": "m_NoSuchButton"}])", 2,
                "script command 1 (tap): no active interactable button named 'm_NoSuchButton'"},
        Failing{"unsaveable screenshot", R"([{"cmd": "screenshot", "path": "/dev/null/shot.png"}])", 2,
                "script command 0 (screenshot): could not save a screenshot"}),
    [](const auto& info) {
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

TEST_F(App, ABadScriptRunsNothing) {
    const Outcome run =
        Script(R"([{"cmd": "snapshot"}, {"cmd": "frames", "n": 1}, {"cmd": "frames", "n": 0}])");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.lines.empty());
}

struct FlagCase {
    std::vector<std::string> args;
    int exitCode;
    const char* onStdout;  // the first line of standard output, or "" for none
    const char* onStderr;
};

class AppFlags : public App, public ::testing::WithParamInterface<FlagCase> {};

TEST_P(AppFlags, AreCheckedBeforeAnythingStarts) {
    std::vector<std::string> args = GetParam().args;
    args.insert(args.begin(), {"--headless", "--data-dir", dataDir().string()});
    const Outcome run = Launch(args);
    EXPECT_EQ(run.exitCode, GetParam().exitCode) << run.errors;
    EXPECT_EQ(run.lines.empty() ? "" : run.lines[0].substr(0, std::string(GetParam().onStdout).size()),
              GetParam().onStdout);
    EXPECT_NE(run.errors.find(GetParam().onStderr), std::string::npos) << run.errors;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AppFlags,
    ::testing::Values(FlagCase{{"--help"}, 0, "usage: vexmoor", ""},
                      FlagCase{{"--fullscreen"}, 2, "", "unknown flag '--fullscreen'\n\nusage: vexmoor"},
                      FlagCase{{"--frames", "0"}, 2, "", "--frames needs a whole number of at least 1"},
                      FlagCase{{"--seed", "x"}, 2, "", "--seed needs a whole number"},
                      FlagCase{{"--data-dir"}, 2, "", "--data-dir needs a value"},
                      FlagCase{{"--screenshot", "a.png"}, 2, "", "--screenshot needs --frames N"},
                      FlagCase{{"--script", "/nonexistent/script.json"}, 2, "", "cannot read the script"},
                      FlagCase{{"--frames", "5"}, 0, "", ""},
                      FlagCase{{"--size", "500"}, 2, "", "--size takes WIDTHxHEIGHT"},
                      FlagCase{{"--size", "500x10"}, 2, "", "--size needs a whole number of at least 64"},
                      FlagCase{{"--size=500x700", "--frames", "2"}, 0, "", ""},
                      FlagCase{{"--frames=5", "--seed=9"}, 0, "", ""}));

// The window (on SDL's display-less driver) and headless --realtime both follow the wall clock, capped at
// 60 frames per second: never more frames than the time allows, however fast the machine.
TEST_F(App, WallClockRunsAreCappedAtSixtyFramesPerSecond) {
    const std::string script = WriteScript(R"([{"cmd": "seconds", "n": 0.5}, {"cmd": "snapshot"}])");
    const std::vector<std::string> data = {"--data-dir", dataDir().string(), "--script", script};
    std::vector<std::string> headless = {"--headless", "--realtime"};
    headless.insert(headless.end(), data.begin(), data.end());
    std::vector<Outcome> runs{Launch(headless)};
#if VEXMOOR_GUI
    runs.push_back(Launch(data, {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"}));
#else
    const Outcome windowed = Launch(data);
    EXPECT_EQ(windowed.exitCode, 1);
    EXPECT_NE(windowed.errors.find("no window"), std::string::npos) << windowed.errors;
#endif
    for (const Outcome& run : runs) {
        ASSERT_EQ(run.exitCode, 0) << run.errors;
        ASSERT_EQ(run.lines.size(), 1u) << run.errors;
        const json s = json::parse(run.lines[0]);
        EXPECT_GE(s["realtime"].get<double>(), 0.5);
        EXPECT_LE(s["frame"].get<long>(), 31);
    }
}

TEST_F(App, TheDataFolderDefaultsToTheUsersDataHome) {
    const Outcome run = Launch({"--headless", "--frames", "1"}, {"XDG_DATA_HOME=" + (dir_ / "xdg").string()});
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_TRUE(fs::is_directory(dir_ / "xdg" / "vexmoor" / "files"));
    EXPECT_TRUE(fs::is_directory(dir_ / "xdg" / "vexmoor" / "external"));
}

// Files in the data folder that would stop a start-up. Each is reported in one line naming it, the game
// starts and plays a stage on the shipped data, and a bad save is kept aside rather than lost.
struct DamagedStart {
    const char* name;
    std::function<void(const fs::path& data)> damage;
    std::string named;  // the file the error line names, relative to the data folder
    const char* why;
    bool saveKeptAside;
};

std::string Nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

fs::path SavePath(const fs::path& data) { return data / "files" / vexmoor::LocalStorage::kSaveFileName; }

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void Write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

TEST_F(App, ADamagedFileInTheDataFolderIsNamedAndTheGameStillStarts) {
    constexpr int kDeep = 30'000;
    const std::string save = std::string("files/") + vexmoor::LocalStorage::kSaveFileName;
    const DamagedStart cases[] = {
        {"a deeply nested save",
         [](const fs::path& data) {
             Write(SavePath(data), vexmoor::ROT47("{\"a\": " + Nested(kDeep) + "}"));
         },
         save, "nested deeper than 64", true},
        {"a deeply nested roster copy",
         [](const fs::path& data) {
             Write(data / "TankLevels.json", "{\"TankLevels\": " + Nested(kDeep) + "}");
         },
         "TankLevels.json", "nested deeper than 64", false},
        {"a save path that is a directory",
         [](const fs::path& data) { Write(SavePath(data) / "inside.txt", "kept"); }, save,
         "is a directory, not a file", true},
    };
    for (const DamagedStart& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dataDir());
        c.damage(dataDir());
        const bool regular = fs::is_regular_file(SavePath(dataDir()));
        const std::string before = regular ? ReadAll(SavePath(dataDir())) : "";
        const Outcome run = ReturningPlayerScript(R"([
            {"cmd": "state", "type": "campaign", "level": 1, "lives": 3, "score": 0},
            {"cmd": "scene", "name": "TankScene"}, {"cmd": "frames", "n": 30}, {"cmd": "snapshot"},
            {"cmd": "quit"}])");
        ASSERT_EQ(run.exitCode, 0) << run.errors;
        ASSERT_EQ(run.lines.size(), 1u) << run.errors;
        const json s = json::parse(run.lines[0]);
        EXPECT_EQ(s["scene"], "TankScene");
        EXPECT_EQ(s["match"]["current_level"], 1);
        EXPECT_EQ(s["match"]["is_game_on"], true) << "the stage is built from the shipped roster";
        const std::string named = (dataDir() / c.named).string();
        std::size_t lines = 0;
        std::istringstream errors(run.errors);
        for (std::string line; std::getline(errors, line);)
            lines += line.find(named) != std::string::npos && line.find(c.why) != std::string::npos;
        EXPECT_EQ(lines, 1u) << run.errors;
        if (!c.saveKeptAside) continue;
        std::vector<fs::path> aside;
        for (const auto& entry : fs::directory_iterator(dataDir() / "files"))
            if (entry.path().filename().string().find(".damaged-") != std::string::npos)
                aside.push_back(entry.path());
        ASSERT_EQ(aside.size(), 1u);
        if (regular) {
            EXPECT_EQ(ReadAll(aside[0]), before);
        }
        EXPECT_TRUE(fs::is_regular_file(SavePath(dataDir()))) << "the game saved in its place";
    }
}

}  // namespace

TEST_F(App, TheMenuShowsItsTitleAndAScriptCanPressPlay) {
    const Outcome run = ReturningPlayerScript(
        R"([{"cmd": "frames", "n": 2}, {"cmd": "snapshot"}, {"cmd": "tap", "object": "PlayButton"},
            {"cmd": "until", "expr": "scene == 'TankScene'", "seconds": 1}, {"cmd": "snapshot"}])");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    ASSERT_EQ(run.lines.size(), 2u);
    const json menu = json::parse(run.lines[0]);
    EXPECT_EQ(menu["scene"], "Menu");
    const auto& buttons = menu["buttons"];
    EXPECT_NE(std::find(buttons.begin(), buttons.end(), "PlayButton"), buttons.end()) << buttons;
    EXPECT_NE(menu["ui"].dump().find("VEXMOOR"), std::string::npos);
    EXPECT_EQ(json::parse(run.lines[1])["scene"], "TankScene");
}

TEST_F(App, AFirstLaunchGoesToTheTutorialAndTheEditorFlagToTheEditor) {
    const std::string snapshot = R"([{"cmd": "frames", "n": 3}, {"cmd": "snapshot"}])";
    const Outcome first = Script(snapshot);
    ASSERT_EQ(first.exitCode, 0) << first.errors;
    const json tutorial = json::parse(first.lines.at(0));
    EXPECT_EQ(tutorial["scene"], "DummyLevel");
    EXPECT_EQ(tutorial["match"]["level_type"], "tutorial");
    EXPECT_NE(tutorial["ui"].dump().find("MOVE YOUR TANK WITH JOYSTICK"), std::string::npos);

    const Outcome editor = ReturningPlayerScript(snapshot, {"--editor"});
    ASSERT_EQ(editor.exitCode, 0) << editor.errors;
    const json screen = json::parse(editor.lines.at(0));
    EXPECT_EQ(screen["scene"], "LevelEditor");
    EXPECT_NE(screen["ui"].dump().find("LEVEL EDITOR"), std::string::npos);
}

#if VEXMOOR_GUI  // a build without the SDL backend draws no pixels
TEST_F(App, AScreenshotFlagWritesAPicture) {
    const fs::path shot = dir_ / "menu.png";
    const Outcome run = Launch(
        {"--headless", "--data-dir", dataDir().string(), "--screenshot", shot.string(), "--frames", "3"});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    std::ifstream png(shot, std::ios::binary);
    std::string header(8, '\0');
    png.read(header.data(), 8);
    EXPECT_EQ(header, std::string("\x89PNG\r\n\x1a\n", 8));
    EXPECT_GT(fs::file_size(shot), 1000u);  // a blank frame compresses to a few hundred bytes
}
#endif

TEST_F(App, ProfileAndStateCommandsWriteThroughTheGameAndShowInSnapshots) {
    const Outcome run = ReturningPlayerScript(R"([
        {"cmd": "profile", "key": "player_coins", "value": 500},
        {"cmd": "profile", "key": "music", "value": false},
        {"cmd": "profile", "key": "LevelStars_3", "value": 2},
        {"cmd": "state", "type": "campaign", "level": 3, "lives": 3, "score": 0},
        {"cmd": "frames", "n": 1},
        {"cmd": "snapshot"}])");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    ASSERT_EQ(run.lines.size(), 1u);
    const json s = json::parse(run.lines[0]);
    EXPECT_EQ(s["profile"]["player_coins"], 500);
    EXPECT_EQ(s["profile"]["music"], 0);  // flags are stored as 0 and 1
    EXPECT_EQ(s["profile"]["LevelStars_3"], 2);
    EXPECT_EQ(s["match"], json::parse(R"({"level_type": "campaign", "level_id": "3", "level": 3, "lives": 3,
                                          "score": 0, "live_mode": false})"));

    // The save file went to the data folder's files, so a second run starts with the same coins.
    const Outcome again = Script(R"([{"cmd": "frames", "n": 1}, {"cmd": "snapshot"}])");
    ASSERT_EQ(again.exitCode, 0) << again.errors;
    EXPECT_EQ(json::parse(again.lines.at(0))["profile"]["player_coins"], 500);
}

TEST_F(App, ProfileCommandsRefuseUnknownKeysAndWrongKinds) {
    for (const char* bad : {R"([{"cmd": "profile", "key": "gold", "value": 1}])",
                            R"([{"cmd": "profile", "key": "player_coins", "value": "many"}])",
                            R"([{"cmd": "state", "type": "arcade", "level": 1, "lives": 3, "score": 0}])",
                            R"([{"cmd": "rooms", "address": "nowhere"}])"}) {
        const Outcome run = Script(bad);
        EXPECT_EQ(run.exitCode, 2) << bad;
        EXPECT_NE(run.errors.find("script command 0"), std::string::npos) << run.errors;
    }
}

namespace {

constexpr const char* kBattle = R"([
    {"cmd": "seed", "value": 5},
    {"cmd": "state", "type": "campaign", "level": 1, "lives": 3, "score": 0},
    {"cmd": "scene", "name": "TankScene"},
    {"cmd": "until", "expr": "match.is_game_on == true", "seconds": 1},
    {"cmd": "seconds", "n": 2.5},
    {"cmd": "keys", "down": ["Right"], "frames": 60},
    {"cmd": "snapshot"},
    {"cmd": "keys", "down": ["Space"], "frames": 1},
    {"cmd": "seconds", "n": 1},
    {"cmd": "snapshot"},
    {"cmd": "quit"}])";

// The cell (x, y) of a snapshot's tile rows: the top row (y = 11) first, each row from x = -14.
char TileAt(const json& snapshot, int x, int y) {
    return snapshot["tiles"][static_cast<std::size_t>(11 - y)]
        .get<std::string>()[static_cast<std::size_t>(x + 14)];
}

const json* ObjectNamed(const json& snapshot, const std::string& tag) {
    for (const auto& o : snapshot["objects"])
        if (o["tag"] == tag) return &o;
    return nullptr;
}

}  // namespace

TEST_F(App, AScriptedStageDrivesIntoTheBaseWallAndShootsThroughIt) {
    const Outcome run = Script(kBattle);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    ASSERT_EQ(run.lines.size(), 2u) << run.errors;
    const json blocked = json::parse(run.lines[0]);
    const json shot = json::parse(run.lines[1]);
    EXPECT_EQ(blocked["scene"], "TankScene");
    EXPECT_EQ(blocked["match"]["is_game_on"], true);
    EXPECT_EQ(blocked["match"]["current_level"], 1);

    // One cell right of the spawn point the brick ring around the base stops the tank, facing it.
    const json* tank = ObjectNamed(blocked, "Player");
    ASSERT_NE(tank, nullptr);
    EXPECT_EQ((*tank)["pos"], json::array({-4.0, -13.0}));
    EXPECT_EQ((*tank)["cell"], json::array({-5, -14}));
    EXPECT_EQ((*tank)["dir"], "Right");
    EXPECT_EQ((*tank)["hp"], 1);
    EXPECT_EQ(TileAt(blocked, -3, -13), '1');
    EXPECT_EQ(TileAt(blocked, -3, -14), '1');

    // One shot breaks both bricks in its path and nothing else; the base stands.
    EXPECT_EQ(TileAt(shot, -3, -13), '0');
    EXPECT_EQ(TileAt(shot, -3, -14), '0');
    EXPECT_EQ(TileAt(shot, -3, -12), '1');
    EXPECT_EQ(TileAt(shot, 0, -13), '1');
    const json* shell = ObjectNamed(shot, "PlayerMissile");
    ASSERT_NE(shell, nullptr);
    EXPECT_EQ((*shell)["active"], false);
    EXPECT_EQ(shot["match"]["is_game_on"], true);
    EXPECT_EQ(shot["match"]["lives"], 3);
}

constexpr int kCells = 26 * 26;

// Three stages "0" to "2" of one Grunt each, all named `name` and laid out by `codes` (the top row first,
// each row from x = -14), as a writable copy of the roster in the data folder.
std::string OneGruntStages(const std::string& name, const std::vector<int>& codes) {
    std::string layout;
    for (std::size_t i = 0; i < codes.size(); ++i)
        layout += (i ? "," : "") + std::to_string(codes[i]);
    std::string records;
    for (const char* id : {"0", "1", "2"}) {
        if (!records.empty()) records += ",";
        records +=
            std::string(R"({"Id": ")") + id + R"(", "name": ")" + name + R"(", "LevelData": ")" + layout +
            R"(", "GruntTanks": {"campaign": 1}, "RunnerTanks": {"campaign": 0}, "SlyTanks": {"campaign": 0},
                   "BrawlerTanks": {"campaign": 0}, "SpawnOrder": "0", "LevelXP": "10"})";
    }
    return R"({"TankLevels": [)" + records + "]}";
}

std::string OpenStages() { return OneGruntStages("Open", std::vector<int>(kCells, 0)); }

// The player's tank drives to the left edge and up the column under the first enemy spawn point, fires up
// it while the Grunt comes down, and once the stage is cleared drives up along the edge and right into the
// gate.
std::string ClearAndLeave() {
    std::string volley;
    for (int i = 0; i < 20; ++i)
        volley += R"({"cmd": "keys", "down": ["Space"], "frames": 1}, {"cmd": "frames", "n": 11},)";
    return std::string(R"([
    {"cmd": "seed", "value": 5},
    {"cmd": "state", "type": "campaign", "level": 1, "lives": 3, "score": 0},
    {"cmd": "scene", "name": "TankScene"},
    {"cmd": "until", "expr": "match.is_game_on == true", "seconds": 1},
    {"cmd": "seconds", "n": 1.5},
    {"cmd": "keys", "down": ["Left"], "frames": 240},
    {"cmd": "keys", "down": ["Up"], "frames": 60},
    {"cmd": "until", "expr": "match.active_enemies >= 1", "seconds": 10},)") +
           volley + R"(
    {"cmd": "until", "expr": "match.active_enemies == 0 && match.enemies_left.Small == 0", "seconds": 5},
    {"cmd": "until", "expr": "text ~ 'Stage Cleared'", "seconds": 6},
    {"cmd": "snapshot"},
    {"cmd": "keys", "down": ["Up"], "frames": 480},
    {"cmd": "keys", "down": ["Right"], "frames": 360},
    {"cmd": "until", "expr": "match.enemies_left.Small == 1", "seconds": 5},
    {"cmd": "seconds", "n": 2},
    {"cmd": "snapshot"},
    {"cmd": "quit"}])";
}

TEST_F(App, AScriptedStageIsClearedAndTheGateLeadsIntoTheNextWithTheProgressSaved) {
    fs::create_directories(dataDir());
    std::ofstream(dataDir() / "TankLevels.json") << OpenStages();
    const Outcome run = Script(ClearAndLeave());
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    ASSERT_EQ(run.lines.size(), 2u) << run.errors;
    const json cleared = json::parse(run.lines[0]);
    EXPECT_EQ(cleared["match"]["current_level"], 1);
    EXPECT_EQ(cleared["match"]["active_enemies"], 0);
    const json next = json::parse(run.lines[1]);
    // The chapters layer names the next level: the chapter was entered from a saved stage rather than
    // started, so "next" starts it now; the level just cleared was its first, so that one counts as played.
    EXPECT_EQ(next["match"]["current_level"], 2);
    EXPECT_EQ(next["match"]["is_game_on"], true);
    EXPECT_EQ(next["match"]["stage_result"], nullptr);
    EXPECT_NE(ObjectNamed(next, "Player"), nullptr) << "the next stage's tank dropped in";

    // A new process reads what the stage end saved: the stage reached is the one the gate led to, and the
    // menu's Play resumes there rather than at the stage already cleared.
    const Outcome again = ReturningPlayerScript(R"([{"cmd": "frames", "n": 1}, {"cmd": "snapshot"},
        {"cmd": "tap", "object": "PlayButton"},
        {"cmd": "until", "expr": "scene == 'TankScene'", "seconds": 1},
        {"cmd": "until", "expr": "match.is_game_on == true", "seconds": 2},
        {"cmd": "snapshot"}])");
    ASSERT_EQ(again.exitCode, 0) << again.errors;
    ASSERT_EQ(again.lines.size(), 2u) << again.errors;
    const json saved = json::parse(again.lines[0]);
    EXPECT_EQ(saved["profile"]["level_number"], 2);
    // One Grunt of one: the streak passes every threshold.
    EXPECT_EQ(saved["profile"]["LevelStars_1"], 3);
    EXPECT_EQ(json::parse(again.lines[1])["match"]["current_level"], 2);
}

namespace {

bool HasButton(const json& snapshot, const std::string& name) {
    const auto& buttons = snapshot["buttons"];
    return std::find(buttons.begin(), buttons.end(), name) != buttons.end();
}

}  // namespace

// Faults of the stage a player meets on the way through restarts, freezes and the map of the day.
namespace {

// The player's tank drops in, drives right until the base stops it and shoots it: the base falls and the
// revive offer opens. Used on the shipped first stage (a brick ring: the first shell breaks it) and on
// open stages (no ring: the first shell hits).
constexpr const char* kShootTheBase = R"(
    {"cmd": "until", "expr": "match.is_game_on == true", "seconds": 1},
    {"cmd": "seconds", "n": 1.5},
    {"cmd": "keys", "down": ["Right"], "frames": 60},
    {"cmd": "keys", "down": ["Space"], "frames": 1},
    {"cmd": "seconds", "n": 1},
    {"cmd": "keys", "down": ["Space"], "frames": 1},
    {"cmd": "until", "expr": "text ~ 'Base Destroyed'", "seconds": 2},)";

std::vector<const json*> ObjectsTagged(const json& snapshot, const std::string& tag) {
    std::vector<const json*> found;
    for (const auto& o : snapshot["objects"])
        if (o["tag"] == tag && o.contains("dir")) found.push_back(&o);  // tank roots carry a direction
    return found;
}

}  // namespace

TEST_F(App, ARestartAfterTheBaseFellGivesAWholeBaseThatTheNextShellBringsDown) {
    const Outcome run = Script(std::string(R"([
    {"cmd": "seed", "value": 5},
    {"cmd": "state", "type": "campaign", "level": 1, "lives": 3, "score": 0},
    {"cmd": "scene", "name": "TankScene"},)") +
                               kShootTheBase + R"(
    {"cmd": "tap", "object": "CancelButton"},
    {"cmd": "until", "expr": "match.stage_result == 'lost'", "seconds": 1},
    {"cmd": "tap", "object": "RestartGreenButton"},)" +
                               kShootTheBase + R"(
    {"cmd": "snapshot"},
    {"cmd": "quit"}])");
    ASSERT_EQ(run.exitCode, 0) << "the restarted stage's base never fell\n" << run.errors;
    ASSERT_EQ(run.lines.size(), 1u) << run.errors;
    const json offer = json::parse(run.lines[0]);
    EXPECT_TRUE(HasButton(offer, "CancelButton")) << "a loss opens the offer again";
    EXPECT_EQ(offer["match"]["stage_result"], nullptr);
    EXPECT_EQ(offer["match"]["is_game_on"], true);
}

TEST_F(App, ARestartDuringAnEnemySpawnBringsNoEnemyOfTheOldStage) {
    fs::create_directories(dataDir());
    std::ofstream(dataDir() / "TankLevels.json") << OpenStages();
    // The first tick comes 3.5 s in; the Grunt it admits is still in its spawn animation at 3.7 s.
    const Outcome run = Script(R"([
    {"cmd": "seed", "value": 5},
    {"cmd": "state", "type": "campaign", "level": 1, "lives": 3, "score": 0},
    {"cmd": "scene", "name": "TankScene"},
    {"cmd": "until", "expr": "match.is_game_on == true", "seconds": 1},
    {"cmd": "seconds", "n": 3.7},
    {"cmd": "tap", "object": "PauseButton"},
    {"cmd": "tap", "object": "m_PauseRestartButton"},
    {"cmd": "seconds", "n": 3},
    {"cmd": "snapshot"},
    {"cmd": "until", "expr": "match.active_enemies >= 1", "seconds": 3},
    {"cmd": "seconds", "n": 1.5},
    {"cmd": "snapshot"},
    {"cmd": "quit"}])");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    ASSERT_EQ(run.lines.size(), 2u) << run.errors;
    const json early = json::parse(run.lines[0]);
    EXPECT_TRUE(ObjectsTagged(early, "Small").empty()) << "an enemy before the new stage's first tick";
    EXPECT_EQ(early["match"]["active_enemies"], 0);
    const json later = json::parse(run.lines[1]);
    EXPECT_EQ(ObjectsTagged(later, "Small").size(), 1u);
    EXPECT_EQ(later["match"]["active_enemies"], 1) << "the one on the field is counted";
    EXPECT_EQ(later["match"]["stage_result"], nullptr);
    EXPECT_FALSE(later["ui"].dump().find("Stage Cleared") != std::string::npos)
        << "cleared with a Grunt alive";
}

// Stages whose one Grunt spawns into a pocket two vertices high at the top-left corner: steel to its right
// and below, the border above. It goes up and down between the two for as long as the stage runs.
std::string PocketStages() {
    std::vector<int> codes(kCells, 0);
    auto steel = [&](int x, int y) { codes[static_cast<std::size_t>((11 - y) * 26 + (x + 14))] = 2; };
    for (int y = 8; y <= 11; ++y)
        steel(-12, y);
    steel(-14, 8);
    steel(-13, 8);
    return OneGruntStages("Pocket", codes);
}

// The revive offer freezes the Grunt on its way up, past the middle of the step; the revive thaws it. Each
// delay (frames after the Grunt appears) is one such moment of this seed's run.
TEST_F(App, AGruntFrozenMidStepByTheReviveOfferStaysInItsPocketAfterTheRevive) {
    for (int delay : {56, 79}) {
        SCOPED_TRACE(delay);
        fs::remove_all(dataDir());
        fs::create_directories(dataDir());
        std::ofstream(dataDir() / "TankLevels.json") << PocketStages();
        std::string watch;
        for (int i = 0; i < 8; ++i)
            watch += R"({"cmd": "frames", "n": 10}, {"cmd": "snapshot"},)";
        const Outcome run = Script(R"([
        {"cmd": "seed", "value": 5},
        {"cmd": "profile", "key": "player_coins", "value": 10000},
        {"cmd": "state", "type": "campaign", "level": 1, "lives": 3, "score": 0},
        {"cmd": "scene", "name": "TankScene"},
        {"cmd": "until", "expr": "match.is_game_on == true", "seconds": 1},
        {"cmd": "seconds", "n": 1.5},
        {"cmd": "keys", "down": ["Right"], "frames": 40},
        {"cmd": "until", "expr": "match.active_enemies >= 1", "seconds": 10},
        {"cmd": "frames", "n": )" + std::to_string(delay) +
                                   R"(},
        {"cmd": "keys", "down": ["Space"], "frames": 1},
        {"cmd": "until", "expr": "text ~ 'Base Destroyed'", "seconds": 2},
        {"cmd": "tap", "object": "m_ReviveButton"},)" +
                                   watch + R"(
        {"cmd": "quit"}])");
        ASSERT_EQ(run.exitCode, 0) << run.errors;
        ASSERT_EQ(run.lines.size(), 8u) << run.errors;
        for (const std::string& line : run.lines) {
            const json s = json::parse(line);
            const auto grunts = ObjectsTagged(s, "Small");
            ASSERT_EQ(grunts.size(), 1u) << "the Grunt left the field at " << s["time"];
            const double y = (*grunts[0])["pos"][1].get<double>();
            EXPECT_GE(y, 10.0) << "inside the steel below, at " << s["time"];
            EXPECT_LE(y, 11.0) << "past the border above, at " << s["time"];
            EXPECT_EQ(s["match"]["active_enemies"], 1);
        }
    }
}

// A map of the day, won through the gate or lost to a shell on its base: the end screen shows the map's
// name and how it went.
TEST_F(App, TheMapOfTheDaysEndScreenShowsTheMapsNameAndWhetherItWasCompleted) {
    struct Case {
        const char* name;
        std::string play;
        const char* banner;
        const char* result;
    };
    const Case cases[] = {
        {"won",
         ClearAndLeave().substr(
             0, ClearAndLeave().find(R"({"cmd": "until", "expr": "match.enemies_left.Small == 1")")),
         "COMPLETED", "cleared"},
        {"lost",
         std::string(R"([{"cmd": "seed", "value": 5}, {"cmd": "scene", "name": "TankScene"},)") +
             kShootTheBase + R"({"cmd": "tap", "object": "CancelButton"},)",
         "FAILED", "lost"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dataDir());
        fs::create_directories(dataDir());
        std::ofstream(dataDir() / "DailyLevel.json") << OpenStages();
        std::string script = c.play;
        // A map of the day instead of the campaign stage.
        const std::string campaign =
            R"({"cmd": "state", "type": "campaign", "level": 1, "lives": 3, "score": 0},)";
        const std::string daily = R"({"cmd": "state", "type": "daily", "level": 1, "lives": 3, "score": 0},)";
        if (const auto at = script.find(campaign); at != std::string::npos)
            script.replace(at, campaign.size(), daily);
        else
            script.insert(script.find('[') + 1, daily);
        script += std::string(R"({"cmd": "until", "expr": "text ~ ')") + c.banner + R"('", "seconds": 8},
            {"cmd": "snapshot"}, {"cmd": "quit"}])";
        const Outcome run = Script(script);
        ASSERT_EQ(run.exitCode, 0) << c.banner << " never shown\n" << run.errors;
        const json end = json::parse(run.lines.back());
        const std::string ui = end["ui"].dump();
        EXPECT_NE(ui.find(R"({"name":"WorldBanner","text":")" + std::string(c.banner) + "\"}"),
                  std::string::npos)
            << ui;
        EXPECT_NE(ui.find(R"({"name":"WorldNumberHeader","text":"Open"})"), std::string::npos) << ui;
        EXPECT_EQ(end["match"]["stage_result"], c.result);
    }
}

// The launch after the tutorial: the menu, Play, and the campaign's first stage.
TEST_F(App, AfterTheFirstLaunchPlayGoesFromTheMenuToTheFirstStage) {
    const Outcome run = ReturningPlayerScript(R"([
        {"cmd": "seed", "value": 2},
        {"cmd": "date", "value": "2026-12-22T18:00:00"},
        {"cmd": "frames", "n": 3},
        {"cmd": "snapshot"},
        {"cmd": "tap", "object": "PlayButton"},
        {"cmd": "until", "expr": "scene == 'TankScene'", "seconds": 1},
        {"cmd": "until", "expr": "match.is_game_on == true", "seconds": 2},
        {"cmd": "seconds", "n": 2.5},
        {"cmd": "snapshot"}])");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    ASSERT_EQ(run.lines.size(), 2u) << run.errors;
    const json menu = json::parse(run.lines[0]);
    EXPECT_EQ(menu["scene"], "Menu");
    EXPECT_EQ(menu["profile"]["first_time"], 0);
    EXPECT_TRUE(menu["profile"]["player_name"].is_string());
    const json stage = json::parse(run.lines[1]);
    EXPECT_EQ(stage["match"]["level_type"], "campaign");
    EXPECT_EQ(stage["match"]["current_level"], 1);
    EXPECT_EQ(stage["match"]["is_game_on"], true);
    EXPECT_NE(stage["ui"].dump().find("STAGE 1"), std::string::npos);
    EXPECT_NE(ObjectNamed(stage, "Player"), nullptr) << "the player's tank dropped in";
}

TEST_F(App, TheLevelSelectionStartsAnUnlockedLevelAndNotALockedOne) {
    const Outcome run = ReturningPlayerScript(R"([
        {"cmd": "profile", "key": "level_number", "value": 4},
        {"cmd": "frames", "n": 3},
        {"cmd": "tap", "object": "LevelsButton"},
        {"cmd": "seconds", "n": 1},
        {"cmd": "snapshot"},
        {"cmd": "tap", "object": "LevelButton_3"},
        {"cmd": "until", "expr": "scene == 'TankScene'", "seconds": 1},
        {"cmd": "until", "expr": "match.is_game_on == true", "seconds": 2},
        {"cmd": "snapshot"}])");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    ASSERT_EQ(run.lines.size(), 2u) << run.errors;
    const json grid = json::parse(run.lines[0]);
    EXPECT_TRUE(HasButton(grid, "LevelButton_3")) << "level 4 is the stage reached";
    EXPECT_FALSE(HasButton(grid, "LevelButton_4")) << "level 5 is locked and takes no taps";
    EXPECT_EQ(json::parse(run.lines[1])["match"]["current_level"], 4);

    // A tap on the locked level is refused like a tap on any button that takes none.
    const Outcome locked = Script(R"([
        {"cmd": "frames", "n": 3},
        {"cmd": "tap", "object": "LevelsButton"},
        {"cmd": "seconds", "n": 1},
        {"cmd": "tap", "object": "LevelButton_4"}])");
    EXPECT_EQ(locked.exitCode, 2);
    EXPECT_NE(locked.errors.find("LevelButton_4"), std::string::npos) << locked.errors;
}

TEST_F(App, TheMapOfTheDayCardStartsADailyStage) {
    const Outcome run = ReturningPlayerScript(R"([
        {"cmd": "date", "value": "2026-12-22T23:59:30"},
        {"cmd": "frames", "n": 3},
        {"cmd": "tap", "object": "DailyButton"},
        {"cmd": "seconds", "n": 1},
        {"cmd": "snapshot"},
        {"cmd": "tap", "object": "BeginButton"},
        {"cmd": "until", "expr": "scene == 'TankScene'", "seconds": 1},
        {"cmd": "until", "expr": "match.is_game_on == true", "seconds": 2},
        {"cmd": "snapshot"}])");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    ASSERT_EQ(run.lines.size(), 2u) << run.errors;
    const json card = json::parse(run.lines[0]);
    const std::string ui = card["ui"].dump();
    EXPECT_NE(ui.find("Objective : Destroy "), std::string::npos) << ui;
    EXPECT_NE(ui.find("Code name : "), std::string::npos) << ui;
    EXPECT_NE(ui.find("Next Map in 0:0:2"), std::string::npos) << ui;  // a second or so after 23:59:30
    const json stage = json::parse(run.lines[1]);
    EXPECT_EQ(stage["match"]["level_type"], "daily");
    EXPECT_EQ(stage["match"]["level_id"], "22");
    EXPECT_EQ(stage["match"]["current_level"], 22);
    EXPECT_NE(stage["profile"]["last_daily_played"], "0000000000");
}

TEST_F(App, AReturningPlayersMenuVisitLeavesTheReminderScheduleInTheDataFolder) {
    const Outcome run = ReturningPlayerScript(R"([
        {"cmd": "frames", "n": 3}])");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    std::ifstream in(dataDir() / "notifications.json");
    const json schedule = json::parse(in, nullptr, false);
    ASSERT_TRUE(schedule.is_object());
    ASSERT_EQ(schedule["pending"].size(), 10u);
    EXPECT_EQ(schedule["pending"][0]["body"], "Defend your base COMRADE!");
    EXPECT_NE(run.errors.find("[Notifications] would post"), std::string::npos);
}

namespace {

// Every event name the analytics providers put into the data folder's outbox.
std::vector<std::string> OutboxEvents(const fs::path& dataDir) {
    std::vector<std::string> events;
    if (!fs::is_directory(dataDir / "analytics")) return events;
    for (const auto& file : fs::directory_iterator(dataDir / "analytics")) {
        if (file.path().extension() != ".jsonl") continue;
        std::ifstream in(file.path());
        for (std::string line; std::getline(in, line);) {
            const json record = json::parse(line, nullptr, false);
            if (record.is_object() && record.contains("event")) events.push_back(record["event"]);
        }
    }
    return events;
}

}  // namespace

// The router listens before the first scene's scripts wake, whichever scene a run starts on: the menu's
// first-launch event is kept, and a run that starts in a stage has its events in the outbox too.
TEST_F(App, AnalyticsHearTheFirstScenesEventsWhicheverSceneTheRunStartsOn) {
    struct Case {
        const char* script;
        const char* event;
    } cases[] = {
        {R"([{"cmd": "frames", "n": 30}])", "first_time"},
        {R"([{"cmd": "scene", "name": "TankScene"}, {"cmd": "seconds", "n": 5}])", "level_start_1"},
    };
    for (const Case& c : cases) {
        fs::remove_all(dataDir());
        const Outcome run = Script(c.script);
        ASSERT_EQ(run.exitCode, 0) << run.errors;
        const auto events = OutboxEvents(dataDir());
        EXPECT_NE(std::find(events.begin(), events.end(), c.event), events.end()) << c.event << "\n"
                                                                                  << run.errors;
    }
}
