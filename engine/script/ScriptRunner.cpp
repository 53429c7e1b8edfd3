/*
 * Loads a JSON script into checked commands and plays them against an engine. Each command name
 * leads to a table entry with a check, used by Load, and a handler, used by Execute; built-in
 * entries and the game's added ones sit in two tables shared by all runners. The first command
 * that advances time boots the engine, and handlers then move it on frame by frame through
 * RunFrames or RunSeconds. Failures travel as exceptions up to Run, which turns them into an exit
 * code and a message.
 */
#include "engine/script/ScriptRunner.h"

#include <fmt/format.h>

#include <map>
#include <ostream>
#include <stdexcept>

#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/input/InputEvent.h"
#include "engine/input/KeyCode.h"
#include "engine/platform/Platform.h"
#include "engine/render/Renderer.h"
#include "engine/script/Condition.h"
#include "engine/script/Snapshot.h"
#include "engine/ui/UIQueries.h"

namespace engine {

using nlohmann::json;

namespace {

// Clock readings are sums of frame times; this absorbs their rounding so 150 frames make 2.5 s.
constexpr double kClockSlack = 1e-6;
// A scene has started once its load has been applied (end of one frame) and its Starts have run (the next).
constexpr int kFramesToStartAScene = 2;

// An empty check is allowed and means Load tests no more than the command's name; run is called
// without such a test.
struct CommandEntry {
    bool advancesTime = false;
    ScriptRunner::Validator check;
    ScriptRunner::Handler run;
};

InputEvent KeyEvent(InputEvent::Type type, KeyCode key = KeyCode::None) {
    InputEvent e{};
    e.type = type;
    e.key = key;
    return e;
}

// Runs at load to reject unknown names and again in RunKeys to get the codes. The result keeps the
// script's order.
std::vector<KeyCode> Keys(const ScriptCommand& c) {
    std::vector<KeyCode> keys;
    for (const auto& name : c.Strings("down")) {
        KeyCode key = KeyCodeFromName(name);
        if (key == KeyCode::None) c.FailField("down", fmt::format("names an unknown key '{}'", name));
        keys.push_back(key);
    }
    return keys;
}

LocalDateTime Date(const ScriptCommand& c) {
    const json& v = c.Value("value");
    if (v.is_string())
        if (auto date = Clock::Parse(v.get_ref<const std::string&>())) return *date;
    c.FailField("value", "must be a date \"YYYY-MM-DD\" or \"YYYY-MM-DDTHH:MM:SS\"");
}

// Looks the name up in the current engine's build list, so an engine must be current when a script
// with a `scene` command is loaded, not just when it runs.
int SceneIndex(const ScriptCommand& c) {
    const std::string name = c.String("name");
    if (auto index = Engine::current().scenes().BuildIndexOf(name)) return *index;
    c.FailField("name", fmt::format("names no scene of the build: '{}'", name));
}

Condition UntilCondition(const ScriptCommand& c) {
    const std::string expr = c.String("expr");
    // FailField inside this try throws a ScriptError, which is a runtime_error, so the handler for
    // invalid_argument lets it through and it keeps its own wording.
    try {
        Condition condition = Condition::Parse(expr);
        // An unknown section is refused here because its paths would never hold, and the script
        // would wait out its whole limit. A game section must therefore be registered before the
        // script is loaded.
        for (const auto& section : condition.Sections())
            if (!Snapshot::HasSection(section))
                c.FailField("expr", fmt::format("reads '{}', which snapshots do not have", section));
        return condition;
    } catch (const std::invalid_argument& e) {
        c.FailField("expr", fmt::format("is not a condition: {}", e.what()));
    }
}

void RunUntil(ScriptRunner& runner, const ScriptCommand& c) {
    const Condition condition = UntilCondition(c);
    const double limit = c.PositiveNumber("seconds");
    // Worked out once, as the loop takes a snapshot before every frame and needs just these
    // sections.
    const auto sections = condition.Sections();
    Platform& platform = runner.engine().platform();
    const double start = platform.WallClockSeconds();
    for (;;) {
        const json snapshot = Snapshot::Take(sections);
        // Tested before the clock, so a condition that already holds costs no frame, and one that
        // comes true on the last frame still passes.
        if (condition.Evaluate(snapshot)) return;
        if (platform.WallClockSeconds() - start >= limit - kClockSlack)
            c.Fail(fmt::format("'{}' still false after {} s ({})", c.String("expr"), limit,
                               condition.Describe(snapshot)),
                   ScriptExit::kTimedOut);
        // While quitting, RunFrames runs nothing, so a clock that moves with the frames would
        // stand still and this loop would not end.
        if (Application::isQuitting()) return;
        runner.RunFrames(1);
    }
}

void RunKeys(ScriptRunner& runner, const ScriptCommand& c) {
    const auto keys = Keys(c);
    for (KeyCode key : keys) {
        runner.engine().Inject(KeyEvent(InputEvent::Type::KeyDown, key));
        if (key == KeyCode::Escape)
            runner.engine().Inject(KeyEvent(InputEvent::Type::Back));  // as the keyboard does
    }
    // The keys stay down for the whole run of frames; the releases are queued only afterwards and
    // wait for whichever command runs the next frame.
    runner.RunFrames(c.PositiveInt("frames"));
    // Released with the next frame, so this command advances exactly `frames` frames.
    for (KeyCode key : keys)
        runner.engine().Inject(KeyEvent(InputEvent::Type::KeyUp, key));
}

// The button is looked up when the command runs, not at load, since it may belong to a scene or
// panel that earlier commands bring up.
void RunTap(ScriptRunner& runner, const ScriptCommand& c) {
    const std::string name = c.String("object");
    if (!ClickButton(runner.engine().scenes().active(), name))
        c.Fail(fmt::format("no active interactable button named '{}'", name));
    runner.RunFrames(1);
}

// Calls Render directly instead of RunFrame, so taking a picture does not count as advancing time
// and does not boot the engine.
void RunScreenshot(ScriptRunner& runner, const ScriptCommand& c) {
    const std::string path = c.String("path");
    runner.engine().Render();
    if (!runner.engine().platform().renderer().SavePNG(path))
        c.Fail(fmt::format("could not save a screenshot to '{}'", path));
}

// The checks chain calls with the comma operator, which goes left to right and drops the results:
// unknown fields are reported before bad values. The flag before each check is advancesTime; it
// must be true for a handler that runs frames, or Execute would not boot the engine first.
const std::map<std::string, CommandEntry, std::less<>>& BuiltIns() {
    static const std::map<std::string, CommandEntry, std::less<>> commands = {
        {"seed",
         {false, [](const ScriptCommand& c) { c.AllowOnly({"value"}), c.UnsignedInteger("value"); },
          [](ScriptRunner&, const ScriptCommand& c) { Random::InitState(c.UnsignedInteger("value")); }}},
        {"date",
         {false, [](const ScriptCommand& c) { c.AllowOnly({"value"}), Date(c); },
          [](ScriptRunner&, const ScriptCommand& c) { Clock::Set(Date(c)); }}},
        {"scene",
         {true, [](const ScriptCommand& c) { c.AllowOnly({"name"}), SceneIndex(c); },
          [](ScriptRunner& r, const ScriptCommand& c) {
              // The load is only requested here; the frames that follow apply it and run the
              // Starts, so the next command finds the scene ready.
              r.engine().scenes().RequestLoad(SceneIndex(c));
              r.RunFrames(kFramesToStartAScene);
          }}},
        {"frames",
         {true, [](const ScriptCommand& c) { c.AllowOnly({"n"}), c.PositiveInt("n"); },
          [](ScriptRunner& r, const ScriptCommand& c) { r.RunFrames(c.PositiveInt("n")); }}},
        {"seconds",
         {true, [](const ScriptCommand& c) { c.AllowOnly({"n"}), c.PositiveNumber("n"); },
          [](ScriptRunner& r, const ScriptCommand& c) { r.RunSeconds(c.PositiveNumber("n")); }}},
        {"keys",
         {true,
          [](const ScriptCommand& c) {
              c.AllowOnly({"down", "frames"}), Keys(c), c.PositiveInt("frames");
          },
          RunKeys}},
        {"tap", {true, [](const ScriptCommand& c) { c.AllowOnly({"object"}), c.String("object"); }, RunTap}},
        {"until",
         {true,
          [](const ScriptCommand& c) {
              c.AllowOnly({"expr", "seconds"}), UntilCondition(c), c.PositiveNumber("seconds");
          },
          RunUntil}},
        {"snapshot",
         {false, [](const ScriptCommand& c) { c.AllowOnly({}); },
          [](ScriptRunner& r, const ScriptCommand&) { r.PrintSnapshot(); }}},
        {"screenshot",
         {false, [](const ScriptCommand& c) { c.AllowOnly({"path"}), c.String("path"); }, RunScreenshot}},
        {"quit",
         {false, [](const ScriptCommand& c) { c.AllowOnly({}); },
          [](ScriptRunner& r, const ScriptCommand&) { r.Stop(); }}},
    };
    return commands;
}

// Built on first use, so a command can be added before any runner exists. Entries stay for later
// runners until RemoveCommand.
std::map<std::string, CommandEntry, std::less<>>& Added() {
    static std::map<std::string, CommandEntry, std::less<>> commands;
    return commands;
}

// The pointer leads into a map node, so adding other commands leaves it valid; removing this one
// does not.
const CommandEntry* Find(const std::string& name) {
    if (auto it = BuiltIns().find(name); it != BuiltIns().end()) return &it->second;
    if (auto it = Added().find(name); it != Added().end()) return &it->second;
    return nullptr;
}

}  // namespace

void ScriptRunner::AddCommand(std::string name, Handler run, bool advancesTime, Validator check) {
    if (BuiltIns().count(name))
        throw std::logic_error(fmt::format("'{}' is a built-in script command", name));
    Added()[std::move(name)] = CommandEntry{advancesTime, std::move(check), std::move(run)};
}

void ScriptRunner::RemoveCommand(const std::string& name) { Added().erase(name); }

bool ScriptRunner::HasCommand(const std::string& name) { return Find(name) != nullptr; }

ScriptRunner::ScriptRunner(Engine& engine, std::ostream& snapshots)
    : engine_(&engine), snapshots_(&snapshots) {}

// Checks commands in script order and throws at the first bad one, so no partial script is
// returned. Commands of the game must be added before this call, or they count as unknown.
std::vector<ScriptCommand> ScriptRunner::Load(std::string_view jsonText) const {
    json parsed;
    try {
        parsed = json::parse(jsonText);
    } catch (const json::parse_error& e) {
        throw ScriptError(ScriptExit::kBadScript, fmt::format("script: not valid JSON: {}", e.what()));
    }
    if (!parsed.is_array())
        throw ScriptError(ScriptExit::kBadScript, "script: must be a JSON array of commands");
    std::vector<ScriptCommand> script;
    for (std::size_t i = 0; i < parsed.size(); ++i) {
        // Moves the element out of the parsed array; the command owns its JSON from here on.
        ScriptCommand command(static_cast<int>(i), std::move(parsed[i]));
        const CommandEntry* entry = Find(command.name());
        if (!entry) command.Fail("unknown command");
        if (entry->check) entry->check(command);
        script.push_back(std::move(command));
    }
    return script;
}

ScriptResult ScriptRunner::Run(const std::vector<ScriptCommand>& script) {
    for (const ScriptCommand& command : script) {
        try {
            Execute(command);
        } catch (const ScriptError& e) {
            return {e.exitCode(), e.what()};
        } catch (const std::exception& e) {
            return {ScriptExit::kBadScript,
                    fmt::format("script command {} ({}): {}", command.index(), command.name(), e.what())};
        }
        // Tested after the command, so `quit` finishes its own handler and the remaining commands
        // are skipped with exit code 0.
        if (ShouldStop()) break;
    }
    return {};
}

void ScriptRunner::Execute(const ScriptCommand& command) {
    const CommandEntry* entry = Find(command.name());
    if (!entry) command.Fail("unknown command");  // removed since the script was loaded
    // Set-up commands such as `seed` and `date` leave booted_ false and go straight to their
    // handlers. The flag is not cleared again, so a runner boots its engine once.
    if (!booted_ && entry->advancesTime) {
        booted_ = true;
        if (command.name() == "scene") {  // in place of the start-up scene
            engine_->Boot(SceneIndex(command));
            // One frame is enough here, against two in the `scene` handler: Boot takes the place
            // of the requested load, which would need a frame to be applied.
            RunFrames(1);
            return;
        }
        engine_->Boot();
    }
    entry->run(*this, command);
}

bool ScriptRunner::ShouldStop() const { return stopped_ || Application::isQuitting(); }

// The stop test comes before each frame, so a quit during frame 10 of 60 skips the other 50.
void ScriptRunner::RunFrames(int frames) {
    for (int i = 0; i < frames && !ShouldStop(); ++i)
        engine_->RunFrame();
}

void ScriptRunner::RunSeconds(double seconds) {
    Platform& platform = engine_->platform();
    const double start = platform.WallClockSeconds();
    // For 2.5 s, a sum of 2.4999999 after 150 frames is not below 2.499999, so the loop ends;
    // without the slack it would run a 151st frame.
    while (!ShouldStop() && platform.WallClockSeconds() - start < seconds - kClockSlack)
        engine_->RunFrame();
}

// The -1 indent keeps the object on one line, and the replace handler swaps invalid UTF-8 for a
// substitute character where dump would otherwise throw.
void ScriptRunner::PrintSnapshot() {
    *snapshots_ << Snapshot::Take().dump(-1, ' ', false, json::error_handler_t::replace) << '\n'
                << std::flush;
}

}  // namespace engine
