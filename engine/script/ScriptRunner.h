#pragma once
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "engine/script/ScriptCommand.h"

namespace engine {

class Engine;

// How a scripted run ended: the process exit code and, unless it ended well, the line for standard error.
struct ScriptResult {
    int exitCode = ScriptExit::kDone;
    std::string message;
};

// Drives an engine from a script: a JSON array of commands ({"cmd": "frames", "n": 60}, ...).
//
// Commands before the first one that advances time are set-up: they run before the start-up scene
// (build index 0) is created; a `scene` command in that first place replaces the start-up scene.
// A script without a time-advancing command never creates a scene. Snapshots go to the given stream,
// one JSON object per line. The whole script is checked before anything runs, so a bad field stops the
// run before it starts.
class ScriptRunner {
public:
    using Handler = std::function<void(ScriptRunner&, const ScriptCommand&)>;
    using Validator = std::function<void(const ScriptCommand&)>;

    // Adds a command (the game's own: profile values, game state, ...). `check` runs when the script is
    // loaded and should fail through the command's getters; `run` runs in turn. A command that advances
    // time ends the set-up phase. Replaces an added command of that name; built-in names are refused.
    static void AddCommand(std::string name, Handler run, bool advancesTime, Validator check = {});
    static void RemoveCommand(const std::string& name);
    static bool HasCommand(const std::string& name);

    ScriptRunner(Engine& engine, std::ostream& snapshots);

    // Parses and checks a script; throws ScriptError (exit code 2) naming the first bad command and field.
    std::vector<ScriptCommand> Load(std::string_view jsonText) const;
    // Runs a loaded script from the engine's start (before any scene is loaded).
    ScriptResult Run(const std::vector<ScriptCommand>& script);

    // For command handlers.
    Engine& engine() { return *engine_; }
    void RunFrames(int frames);
    // Simulated seconds headless; wall-clock seconds when the platform's clock is real.
    void RunSeconds(double seconds);
    void PrintSnapshot();
    void Stop() { stopped_ = true; }  // ends the run after this command (exit 0)

private:
    void Execute(const ScriptCommand& command);
    bool ShouldStop() const;

    Engine* engine_;
    std::ostream* snapshots_;
    bool booted_ = false;
    bool stopped_ = false;
};

}  // namespace engine
