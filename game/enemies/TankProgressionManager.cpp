/*
 * Looks up the enemy stats for a level and copies them into a tank. GetTankValues finds the band
 * whose range holds the level, StatsForTag takes one kind's object out of it, and ApplyStats
 * writes that object's numbers over the tank's template values. Null passes through the last two
 * steps, so an unknown tag or absent object leaves the tank unchanged.
 */
#include "game/enemies/TankProgressionManager.h"

#include <cmath>
#include <exception>

#include "engine/core/Log.h"
#include "game/enemies/EnemyKinds.h"
#include "game/enemies/SmartAI.h"

namespace vexmoor {

namespace {

// A number or numeric string; nullopt for anything else.
std::optional<double> NumberOf(const JsonValue& value) {
    // Integers are tried first, then doubles, then text, so 3, 3.0 and "3" can all serve as the
    // same stat.
    if (const auto* i = value.AsInteger()) return static_cast<double>(*i);
    if (const auto* d = value.AsDouble()) return *d;
    if (const auto* s = value.AsString()) return BaseModel::ParseNumber(*s);
    return std::nullopt;
}

// Below the int limit of 2147483647, so a value that passes the check in ApplyStats still fits
// after rounding.
constexpr double kLargestStat = 1e9;  // keeps every conversion to int in range

// Nearest integer with halves to the even neighbour (the default rounding mode).
int ToInt32(double v) { return static_cast<int>(std::nearbyint(v)); }

}  // namespace

JsonDocument Progress::StatsForTag(std::string_view tag) const {
    const auto type = KindByTag(tag);
    if (!type) return nullptr;
    return GetObject(KindOf(*type).progressionKey);
}

const TankProgressionManager::Converter& TankProgressionManager::ItemConverter() const {
    // The converter is static because callers receive a reference to it.
    static const Converter converter = [](JsonDocument doc) {
        return std::make_shared<Progress>(std::move(doc));
    };
    return converter;
}

std::shared_ptr<Progress> TankProgressionManager::GetTankValues(const std::string& /*type*/, int max_level) {
    auto items = AllProgress();
    if (!items) return nullptr;
    for (const auto& band : *items) {
        try {
            // Both ends belong to the band. If one band covers 1 to 10 and the next 10 to 20,
            // level 10 gets the first.
            if (band->min_milestone() <= max_level && max_level <= band->max_milestone()) return band;
        } catch (const std::exception& e) {
            // A band whose range cannot be read is logged and passed over, so the later bands are
            // still searched.
            engine::Log::Error("[TankProgress] {}.json: a band's range is unreadable: {}", kFile, e.what());
        }
    }
    return nullptr;
}

void TankProgressionManager::ApplyStats(const JsonDocument& stats, SmartAI& tank) {
    if (!stats) return;
    for (const auto& [key, value] : stats->members) {
        // This list and the chain below must stay in step: a key added only here would end in the
        // last branch and overwrite min_distance_follow.
        const bool known = key == ProgressKeys::speed || key == ProgressKeys::FireRate ||
                           key == ProgressKeys::FireWait || key == ProgressKeys::CellDropDumb ||
                           key == ProgressKeys::CellDropSmart || key == ProgressKeys::Range;
        if (!known) continue;
        const std::optional<double> v = NumberOf(value);
        // The empty case is tested first, since the other two tests read the value. Text may also
        // parse to an infinity or NaN, which must not reach the int conversion.
        if (!v || !std::isfinite(*v) || std::fabs(*v) > kLargestStat) {
            engine::Log::Error("[TankProgress] {}.json: \"{}\" is not a number; the template value stays",
                               kFile, key);
            continue;
        }
        if (key == ProgressKeys::speed)
            tank.speed = ToInt32(*v);
        else if (key == ProgressKeys::FireRate)
            tank.ReloadingTime = static_cast<float>(*v);
        else if (key == ProgressKeys::FireWait)
            tank.bullet_wait = static_cast<float>(*v);
        else if (key == ProgressKeys::CellDropDumb)
            tank.smart_steps_drop = ToInt32(*v);
        else if (key == ProgressKeys::CellDropSmart)
            tank.smart_steps = ToInt32(*v);
        else
            tank.min_distance_follow = ToInt32(*v);
    }
}

}  // namespace vexmoor
