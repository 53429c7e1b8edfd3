// vexmoor: the game. Picks a backend from the flags, lets the game register its scenes, then either plays
// in a window or runs a script headless.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/AppFolders.h"
#include "app/CommandLine.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#if VEXMOOR_GUI
#include "engine/platform/sdl/EntryPoint.h"
#include "engine/platform/sdl/SdlPlatform.h"
#endif
#include "engine/script/ScriptRunner.h"
#include "game/GameRegistry.h"
#include "game/brenlo/analytics/AnalyticsManager.h"

namespace {

using vexmoor::app::LaunchOptions;
using Clock = std::chrono::steady_clock;

constexpr int kCouldNotStart = 1;

// Throws std::runtime_error when a build without a window is run without --headless; main turns
// that into kCouldNotStart.
std::unique_ptr<engine::Platform> CreatePlatform(const LaunchOptions& options, const std::string& resources) {
    using Pacing = engine::HeadlessPlatform::Pacing;
    // --size and --realtime are read only in this branch; a windowed run ignores both.
    if (options.headless) {
        const engine::Vector2Int size = options.size
                                            ? engine::Vector2Int{options.size->first, options.size->second}
                                            : engine::HeadlessPlatform::kDefaultSize;
        return std::make_unique<engine::HeadlessPlatform>(
            options.realtime ? Pacing::WallClock : Pacing::Simulated, size);
    }
#if VEXMOOR_GUI
    engine::SdlWindowOptions window;
    window.iconPath = resources + "/sprites/tanks/player_0_0.png";  // the player's tank
    return std::make_unique<engine::SdlPlatform>(window);
#else
    (void)resources;
    throw std::runtime_error("this build has no window (built with VEXMOOR_GUI=OFF): run it with --headless");
#endif
}

// The script to run: the file's, or the one the start-up flags stand for.
std::optional<std::string> ScriptText(const LaunchOptions& options) {
    // An empty file still returns a string, not nullopt, so main takes the script path and does
    // not start normal play.
    if (!options.script.empty()) {
        std::ifstream file(options.script, std::ios::binary);
        if (!file) throw std::runtime_error("cannot read the script " + options.script);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }
    // No script and no frame count means normal play.
    if (!options.frames) return std::nullopt;
    // The commands run in array order, so the screenshot must follow the frames. With --frames 30
    // --screenshot a.png the text is
    // [{"cmd":"frames","n":30},{"cmd":"screenshot","path":"a.png"}].
    nlohmann::json script = nlohmann::json::array({{{"cmd", "frames"}, {"n", *options.frames}}});
    if (!options.screenshot.empty()) script.push_back({{"cmd", "screenshot"}, {"path", options.screenshot}});
    return script.dump();
}

// An explicit --seed 0 counts as given, because the optional is tested and not the number. A
// windowed run without the flag gets a new seed each time, even when it runs a script.
std::uint64_t Seed(const LaunchOptions& options) {
    if (options.seed) return *options.seed;
    if (options.headless) return 0;  // headless runs repeat unless asked otherwise
    return std::random_device{}();
}

// A ScriptError from loading or running becomes an ordinary result, so both kinds of ending share
// the logging and exit code below. Other exceptions pass through.
int RunScript(engine::Engine& engine, const std::string& text) {
    engine::ScriptRunner runner(engine, std::cout);
    engine::ScriptResult result;
    try {
        result = runner.Run(runner.Load(text));
    } catch (const engine::ScriptError& e) {
        result = {e.exitCode(), e.what()};
    }
    if (!result.message.empty()) engine::Log::Error("{}", result.message);
    return result.exitCode;
}

}  // namespace

int main(int argc, char** argv) {
    // Taken before anything else, so the cold start time includes parsing, folder set-up and
    // creating the platform.
    const auto processStart = Clock::now();
    LaunchOptions options;
    try {
        options = vexmoor::app::ParseCommandLine({argv + 1, argv + argc});
    } catch (const std::invalid_argument& e) {
        std::fprintf(stderr, "vexmoor: %s\n\n%s", e.what(), vexmoor::app::Usage().c_str());
        return engine::ScriptExit::kBadScript;
    }
    // Answered before any folder is created or platform opened, so asking for help leaves nothing
    // on disk.
    if (options.help) {
        std::fputs(vexmoor::app::Usage().c_str(), stdout);
        return 0;
    }
    if (options.developer) engine::Log::SetMinimumLevel(engine::LogLevel::Debug);

    // Read ahead of the platform, so an unreadable script ends the run before a window opens or
    // the data folder is made.
    std::optional<std::string> script;
    try {
        script = ScriptText(options);
    } catch (const std::runtime_error& e) {
        engine::Log::Error("{}", e.what());
        return engine::ScriptExit::kBadScript;
    }

    engine::EngineSettings settings;
    std::unique_ptr<engine::Platform> platform;
    try {
        // The folders come first because the platform is given the resolved resources path.
        settings.paths = vexmoor::app::ResolveFolders(options);
        platform = CreatePlatform(options, settings.paths.resources);
    } catch (const std::runtime_error& e) {
        engine::Log::Error("{}", e.what());
        return kCouldNotStart;
    }
    settings.seed = Seed(options);
    settings.renderEveryFrame = !options.headless;  // headless draws only for screenshots
    settings.editor = options.editor;
    settings.developer = options.developer;

    engine::Engine engine(std::move(platform), settings);
    vexmoor::RegisterGame(engine);
    // The editor's scene index is asked for after RegisterGame, once the game has registered its
    // scenes.
    if (options.editor) engine.SetStartScene(vexmoor::LevelEditorSceneIndex(engine));
    if (options.developer) {
        // The closure keeps its own reported flag, and mutable lets the first call set it, so
        // later calls return at once.
        engine.SetAfterFrame([processStart, reported = false]() mutable {
            if (reported) return;
            reported = true;
            const std::chrono::duration<double, std::milli> elapsed = Clock::now() - processStart;
            engine::Log::Info("cold start: first frame done {:.1f} ms after start", elapsed.count());
        });
    }

    // Analytics clients write what they still hold to their outboxes before the process ends.
    struct AnalyticsShutdown {
        // Declared after the engine, so it is destroyed first: on either return below, analytics
        // shuts down while the engine still exists.
        ~AnalyticsShutdown() { vexmoor::brenlo::analytics::AnalyticsManager::Shutdown(); }
    } analyticsShutdown;
    // RunScript gets the engine before any Boot call here; main boots it only for normal play.
    if (script) return RunScript(engine, *script);
    engine.Boot();
    engine.Run();
    return 0;
}
