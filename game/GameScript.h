#pragma once

namespace vexmoor {

// The game's part of scripted runs: the `profile`, `state` and `rooms` commands, and the `match` and
// `profile` snapshot sections.
void RegisterScriptCommands();

}  // namespace vexmoor
