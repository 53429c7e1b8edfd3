#pragma once

namespace vexmoor {

// What the outside world plugs into a run: the data-folder override, the asset fetcher, the save's
// after-write hook and the room-server address and client settings. A fixture sets these up before its
// engine, so a reset between two "processes" of one test keeps them; the end of the test drops them.
enum class Seams { Keep, Drop };

// Everything the game and the engine keep for the whole process — the static instances, StateManager,
// MasterTracker, PlayerProfile's process values, the config singletons, the save store, the message
// broker, the analytics router — back to how a new process finds it. While an engine runs, its scenes
// keep their instances and the engine its clock and input: only the data starts over. (The hooks the
// layers fill in each other belong to the engine, GameHooks, and start empty with each new one.) Tests call
// it at each engine's start and end, and where they "restart the process".
void ResetProcessState(Seams seams = Seams::Keep);

}  // namespace vexmoor
