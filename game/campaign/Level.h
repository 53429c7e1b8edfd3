/*
 * Wraps one JSON entry of the level catalogue; the getters look their values up in the document by
 * key, so this class keeps no copies of its own.
 */
#pragma once
#include <optional>
#include <string>

#include "game/battlefield/TankLevel.h"
#include "game/data/BaseModel.h"

namespace vexmoor {

// One entry of the level catalogue the level selection shows.
class Level : public BaseModel {
public:
    explicit Level(JsonDocument doc) : BaseModel(std::move(doc)) {}

    std::optional<std::string> LevelId() const { return GetString(LevelKeyString::Id); }
    int Number() const { return GetInt(LevelKeyString::Lnum); }
    // A missing name becomes an empty string, whereas LevelId hands the absence on to its caller.
    std::string Name() const { return GetString(LevelKeyString::Name).value_or(""); }
    std::string SpriteName() const { return GetString(LevelKeyString::SpriteName).value_or(""); }
};

}  // namespace vexmoor
