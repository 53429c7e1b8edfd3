/*
 * Lets scripts put the game into a chosen state and read it back as JSON. Each command is a pair
 * of functions: a check that rejects bad fields through FailField, and a run that reads the fields
 * again and writes them to the profile, the match statics or the room address. Section functions
 * go the other way and build JSON from live state. Both sides meet in shared statics: what "state"
 * writes to StateManager and MasterTracker, the match section reports.
 */
#include "game/GameScript.h"

#include <cmath>
#include <functional>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Tilemap.h"
#include "engine/script/ScriptCommand.h"
#include "engine/script/ScriptRunner.h"
#include "engine/script/Snapshot.h"
#include "game/battlefield/MapGenerator.h"
#include "game/combat/Health.h"
#include "game/combat/Movement.h"
#include "game/coop/CoopSnapshot.h"
#include "game/coop/RoomService.h"
#include "game/match/GameManager.h"
#include "game/match/MasterTracker.h"
#include "game/match/StateManager.h"
#include "game/progress/JSONLocalStorage.h"
#include "game/progress/LocalStorageKeys.h"
#include "game/progress/PlayerProfile.h"
#include "net/Endpoint.h"

namespace vexmoor {
namespace {

using engine::ScriptCommand;
using nlohmann::json;
using Keys = LocalStorageKeys;

// Takes true, false, and the integers 0 and 1; 1.0 is refused because it is stored as a
// floating-point number. Nothing is returned after FailField, so this code relies on that call not
// coming back.
bool Flag(const ScriptCommand& c) {
    const json& v = c.Value("value");
    if (v.is_boolean()) return v.get<bool>();
    if (v.is_number_integer() && (v == 0 || v == 1)) return v == 1;
    c.FailField("value", "must be true or false");
}

int Integer(const ScriptCommand& c, std::string_view field) {
    const json& v = c.Value(field);
    // The range is tested on the JSON value first, since get<int>() narrows without complaint:
    // 3000000000 is refused here instead of turning into another number.
    if (!v.is_number_integer() || v < INT32_MIN || v > INT32_MAX) c.FailField(field, "must be an integer");
    return v.get<int>();
}

// Null becomes nullopt and reaches the name and avatar setters as such, while LAST_DAILY_PLAYED
// turns it into an empty string. Integers are accepted as text, so 42 becomes "42".
std::optional<std::string> Text(const ScriptCommand& c) {
    const json& v = c.Value("value");
    if (v.is_null()) return std::nullopt;
    if (v.is_string()) return v.get<std::string>();
    if (v.is_number_integer()) return std::to_string(v.get<long long>());
    c.FailField("value", "must be a string or null");
}

// Every profile key a script may set, each through the profile's own setter, so files and the hash are
// written exactly as in play.
using Setter = std::function<void(const ScriptCommand&)>;
const std::map<std::string, Setter, std::less<>>& Setters() {
    // Built once, on the first call. Each entry converts the value to the type its setter needs,
    // so a value of the wrong type fails when the entry is called, not when the key is looked up.
    static const std::map<std::string, Setter, std::less<>> setters = {
        {Keys::PLAYER_NAME, [](auto& c) { PlayerProfile::PlayerName(Text(c)); }},
        {Keys::PLAYER_AVATAR, [](auto& c) { PlayerProfile::PlayerAvatar(Text(c)); }},
        {Keys::PLAYER_LEVEL, [](auto& c) { PlayerProfile::PlayerLevel(Integer(c, "value")); }},
        {Keys::LEVEL_NUMBER, [](auto& c) { PlayerProfile::StageNumber(Integer(c, "value")); }},
        {Keys::CHAPTER_NUMBER, [](auto& c) { PlayerProfile::ChapterNumber(Integer(c, "value")); }},
        {Keys::PLAYER_XP, [](auto& c) { PlayerProfile::PlayerXP(Integer(c, "value")); }},
        {Keys::PLAYER_COINS, [](auto& c) { PlayerProfile::PlayerCoins(Integer(c, "value")); }},
        {Keys::VIBRATION_PREFERENCE, [](auto& c) { PlayerProfile::Vibration(Flag(c)); }},
        {Keys::SOUND_FX, [](auto& c) { PlayerProfile::SoundFX(Flag(c)); }},
        {Keys::MUSIC, [](auto& c) { PlayerProfile::Music(Flag(c)); }},
        {Keys::JOYSTICK_PREFERENCE, [](auto& c) { PlayerProfile::JoystickEnabled(Flag(c)); }},
        {Keys::FIRST_TIME, [](auto& c) { PlayerProfile::FirstTimeUser(Flag(c)); }},
        {Keys::NON_FIRST_TIME, [](auto& c) { PlayerProfile::NonFirsttimeUser(Flag(c)); }},
        {Keys::DAILY_PLAYED, [](auto& c) { PlayerProfile::DailyPlayed(Flag(c)); }},
        {Keys::LAST_DAILY_PLAYED, [](auto& c) { PlayerProfile::LastDailyPlayed(Text(c).value_or("")); }},
    };
    return setters;
}

// "LevelStars_3" → 3; nullopt for anything else.
std::optional<int> StarLevel(const std::string& key) {
    const std::string_view prefix = Keys::LEVEL_STARS_PREFIX;
    // The bare prefix with no digits after it is refused too.
    if (!key.starts_with(prefix) || key.size() == prefix.size()) return std::nullopt;
    int level = 0;
    for (char ch : key.substr(prefix.size())) {
        if (ch < '0' || ch > '9' || level > INT32_MAX / 10) return std::nullopt;
        // Digits build up from the left, so leading zeros vanish: "LevelStars_03" and
        // "LevelStars_3" name the same level.
        level = level * 10 + (ch - '0');
    }
    return level;
}

void CheckProfile(const ScriptCommand& c) {
    c.AllowOnly({"key", "value"});
    const std::string key = c.String("key");
    // RunProfile depends on this test: a key that is neither in the table nor a star key would
    // make its at() throw std::out_of_range.
    if (!Setters().count(key) && !StarLevel(key)) c.FailField("key", "is not a profile key a script can set");
    c.Value("value");
}

void RunProfile(engine::ScriptRunner&, const ScriptCommand& c) {
    const std::string key = c.String("key");
    // Star keys are handled first because they carry a level number and have no entry in the
    // table.
    if (auto level = StarLevel(key)) {
        PlayerProfile::SetStarForLevelNumber(*level, Integer(c, "value"));
        return;
    }
    Setters().at(key)(c);
}

// The Integer results are dropped; the calls are made for their failures. RunState writes as it
// reads, so without this pass a bad "lives" would fail after the type and level had already
// changed.
void CheckState(const ScriptCommand& c) {
    c.AllowOnly({"type", "level", "lives", "score"});
    const std::string type = c.String("type");
    if (type != LevelTypes::Campaign && type != LevelTypes::Daily && type != LevelTypes::Tutorial)
        c.FailField("type", "must be \"campaign\", \"daily\" or \"tutorial\"");
    Integer(c, "level");
    Integer(c, "lives");
    Integer(c, "score");
}

// What a screen writes before it loads the battle scene.
void RunState(engine::ScriptRunner&, const ScriptCommand& c) {
    StateManager::level_type = c.String("type");
    MasterTracker::LevelNumber = Integer(c, "level");
    // Derived from the number just stored, so the two forms of the level agree: 12 gives "12".
    StateManager::level_id = std::to_string(MasterTracker::LevelNumber);
    MasterTracker::PlayerLives = Integer(c, "lives");
    MasterTracker::PlayerScore = Integer(c, "score");
    // The tracker object may not exist when the command runs, so the flag is cleared only if there
    // is one.
    if (MasterTracker* tracker = MasterTracker::instance.get()) tracker->LoadedFromLevelSelection = false;
}

void CheckRooms(const ScriptCommand& c) {
    c.AllowOnly({"address"});
    // Parsed only to test the form; RunRooms stores the original text.
    if (!net::ParseEndpoint(c.String("address"))) c.FailField("address", "must be HOST:PORT");
}

// The room server the game connects to from now on.
void RunRooms(engine::ScriptRunner&, const ScriptCommand& c) {
    RoomService::addressOverride = c.String("address");
}

json JsonOf(const JsonValue& v) {
    // Each test is on the returned pointer, not on the value behind it, so a stored false or 0 is
    // still reported as itself.
    if (auto* b = v.AsBool()) return *b;
    if (auto* i = v.AsInteger()) return *i;
    if (auto* d = v.AsDouble()) return *d;
    if (auto* s = v.AsString()) return *s;
    if (v.isNull()) return nullptr;
    return v.TextForm();  // the store holds no arrays or objects; show them as text if one ever appears
}

json ProfileSection() {
    LocalStorage::Instance();  // reads the save file on first use
    json out = json::object();
    if (!JSONLocalStorage::DATA) return out;
    for (const auto& [key, value] : JSONLocalStorage::DATA->members)
        out[key] = JsonOf(value);
    return out;
}

json MatchSection() {
    json out = {{"level_type", StateManager::level_type}, {"level_id", StateManager::level_id},
                {"level", MasterTracker::LevelNumber},    {"lives", MasterTracker::PlayerLives},
                {"score", MasterTracker::PlayerScore},    {"live_mode", PlayerProfile::isLiveMode}};
    // The fields above come from statics and are present in each snapshot; those below appear only
    // while a GameManager exists, so readers must treat them as optional.
    if (const GameManager* match = GameManager::instance.get()) {
        const TankReserve r = match->Reserve();
        out["is_game_on"] = match->isGameOn;
        out["current_level"] = match->CurrentLevel;
        out["enemies_left"] = {
            {"Small", r.SmallTanks}, {"Fast", r.FastTanks}, {"Big", r.BigTanks}, {"Armored", r.ArmoredTanks}};
        // With this slot empty, "enemies_destroyed" is left out instead of being shown as zeros.
        if (GameManager::director().DestroyedTanks) {
            const TankReserve d = GameManager::director().DestroyedTanks();
            out["enemies_destroyed"] = {{"Small", d.SmallTanks},
                                        {"Fast", d.FastTanks},
                                        {"Big", d.BigTanks},
                                        {"Armored", d.ArmoredTanks}};
        }
        out["stage_score"] = match->CurrentLevelScore;
        out["stars"] = match->LevelStars;
        out["active_enemies"] = MasterTracker::NumberOfActiveEnemyInScene;
        // Three outcomes: no result yet gives null, true gives "cleared" and false gives "lost".
        // The first test asks whether a result exists, the second reads it.
        out["stage_result"] =
            match->StageResult ? json(*match->StageResult ? "cleared" : "lost") : json(nullptr);
    }
    return out;
}

bool Holds(const engine::Ref<engine::Tilemap>& layer, const std::shared_ptr<const engine::Tile>& tile,
           engine::Vector2Int cell) {
    // Tiles are compared by address, not by content. An unset tile must fail early, or a null from
    // GetTile would count as a match.
    return layer && tile && layer->GetTile(cell) == tile.get();
}

// Top row first; a cell shows its top blocking layer: steel over brick over water over grass.
json TilesSection() {
    const MapGenerator* map = MapGenerator::instance.get();
    if (!map) return nullptr;
    json rows = json::array();
    for (int y = MapGenerator::kFieldMax; y >= MapGenerator::kFieldMin; --y) {
        std::string row;
        for (int x = MapGenerator::kFieldMin; x <= MapGenerator::kFieldMax; ++x) {
            const engine::Vector2Int c{x, y};
            int code = MapGenerator::kEmpty;
            if (Holds(map->SteelTilemap, map->SteelTile, c))
                code = MapGenerator::kSteel;
            else if (Holds(map->BrickTilemap, map->BrickTile, c))
                code = MapGenerator::kBrick;
            else if (Holds(map->WaterTilemap, map->WaterTile, c))
                code = MapGenerator::kWater;
            else if (Holds(map->GrassTilemap, map->GrassTile, c))
                code = MapGenerator::kGrass;
            // One character per cell, so the cell at x sits at index x - kFieldMin. Codes have to
            // stay within 0 to 9 to come out as digits.
            row.push_back(static_cast<char>('0' + code));
        }
        rows.push_back(row);
    }
    return rows;
}

const char* DirectionName(float degrees) {
    // Rounds to the nearest quarter turn, then wraps. The remainder keeps the sign in C++, hence
    // the + 4 below: -90 gives -1, then 3, "Right"; 450 gives 5, then 1, "Left".
    const int quarter = static_cast<int>(std::lround(degrees / 90.0f)) % 4;
    switch ((quarter + 4) % 4) {
        case 1:
            return "Left";
        case 2:
            return "Down";
        case 3:
            return "Right";
        default:
            return "Up";
    }
}

void AddObjectFields() {
    // Limits the listed objects to those with a Health component, which is why "hp" normally finds
    // one.
    engine::Snapshot::SetObjectFilter(
        [](const engine::GameObject& go) { return go.GetComponent<Health>() != nullptr; });
    engine::Snapshot::AddObjectField("cell", [](const engine::GameObject& go) -> std::optional<json> {
        const engine::Vector3 p = go.transform().position();
        // Objects with Movement report the third cell of their footprint; the rest report the cell
        // that contains their position.
        if (go.GetComponent<Movement>()) {
            const auto footprint = Movement::Footprint(p);
            return json::array({footprint[2].x, footprint[2].y});
        }
        // Floor comes before the cast because a cast alone rounds towards zero: -0.5 belongs to
        // cell -1, not 0.
        return json::array({static_cast<int>(std::floor(p.x)), static_cast<int>(std::floor(p.y))});
    });
    engine::Snapshot::AddObjectField("dir", [](const engine::GameObject& go) -> std::optional<json> {
        if (!go.GetComponent<Movement>()) return std::nullopt;
        return json(DirectionName(go.transform().rotationZ()));
    });
    engine::Snapshot::AddObjectField("hp", [](const engine::GameObject& go) -> std::optional<json> {
        if (const auto* h = go.GetComponent<Health>()) return json(h->GetHealth());
        return std::nullopt;
    });
}

}  // namespace

// Each command name is bound to its run and check functions together, so a field added to one of
// the pair usually needs the other changed as well.
void RegisterScriptCommands() {
    engine::ScriptRunner::AddCommand("profile", RunProfile, false, CheckProfile);
    engine::ScriptRunner::AddCommand("state", RunState, false, CheckState);
    engine::ScriptRunner::AddCommand("rooms", RunRooms, false, CheckRooms);
    engine::Snapshot::AddSection("match", MatchSection);
    engine::Snapshot::AddSection("profile", ProfileSection);
    engine::Snapshot::AddSection("tiles", TilesSection);
    engine::Snapshot::AddSection("coop", CoopSection);
    AddObjectFields();
}

}  // namespace vexmoor
