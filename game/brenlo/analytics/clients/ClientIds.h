#pragma once
#include <cstdint>
#include <filesystem>
#include <string>

namespace vexmoor::brenlo::analytics {

// Milliseconds since 1970 on the wall clock: the services' event times and session ids.
std::int64_t NowMillis();
// 32 random hex digits from the system's entropy (never the game's seeded generator, which must replay).
std::string NewRandomId();
// The id kept in `file`, created on first use, so the services see one device across runs.
std::string PersistentDeviceId(const std::filesystem::path& file);

}  // namespace vexmoor::brenlo::analytics
