/*
 * Runs the daily level, whose map is picked by the day of the month. Preview looks up a day's map,
 * and LoadMapOfTheDay sets up the match state for today and loads the battle scene. The profile's
 * DailyPlayed flag links start and payout: PayReward sets it, and LoadMapOfTheDay clears it when
 * ReArmsReward allows.
 */
#include "game/campaign/DailyMap.h"

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "game/battlefield/TankLevel.h"
#include "game/battlefield/TankLevelManager.h"
#include "game/brenlo/MessageBroker.h"
#include "game/data/BaseModel.h"
#include "game/match/MasterTracker.h"
#include "game/match/StateManager.h"
#include "game/progress/PlayerProfile.h"
#include "game/scenes/TankScene.h"

namespace vexmoor {

namespace {
constexpr long long kSecondsPerDay = 24 * 60 * 60;
constexpr int kStartLives = 3;
}  // namespace

std::shared_ptr<TankLevel> DailyMap::Preview(int day) {
    // The type stays Daily after this returns, and PayReward and ChapterManager::UpdateChapterInfo
    // both test it.
    StateManager::level_type = LevelTypes::Daily;
    TankLevelManager::Instance()->Refresh();
    auto record = TankLevelManager::GetLevelById(std::to_string(day));
    brenlo::MessageBroker::Publish(kClickedTopic, "day", std::to_string(day));
    if (!record)
        engine::Log::Error("[DailyLevel] {}.json has no map for day {}", TankLevelManager::kDailyFile, day);
    // Null when the day has no map; the click has been published by then all the same.
    return record;
}

int DailyMap::EnemyCount(const TankLevel& level) {
    try {
        int total = 0;
        for (const std::string& count :
             {level.SlyTanks(), level.GruntTanks(), level.RunnerTanks(), level.BrawlerTanks()})
            total += static_cast<int>(BaseModel::ParseInteger(count, 0, INT32_MAX / 4).value_or(0));
        return total;
    } catch (const std::exception&) {
        return 0;
    }
}

void DailyMap::LoadMapOfTheDay() {
    const engine::LocalDateTime now = engine::Clock::LocalDate();
    // Must be read before the new time is stored below, because the reward check compares the
    // previous play with now.
    const std::string stored = PlayerProfile::LastDailyPlayed();
    const auto last = BaseModel::ParseInteger(stored, INT64_MIN, INT64_MAX);
    if (!last) engine::Log::Error("[DailyLevel] last_daily_played \"{}\" is not a number; read as 0", stored);
    PlayerProfile::LastDailyPlayed(std::to_string(engine::Clock::ToEpochSeconds(now)));

    StateManager::level_type = LevelTypes::Daily;
    StateManager::level_id = std::to_string(now.day);
    // An unreadable time counts as the epoch, and the flag is written only if it is set.
    if (ReArmsReward(engine::Clock::FromEpochSeconds(last.value_or(0)), now) && PlayerProfile::DailyPlayed())
        PlayerProfile::DailyPlayed(false);
    brenlo::MessageBroker::Publish(kStartTopic, "day", StateManager::level_id);

    MasterTracker::PlayerLives = kStartLives;
    MasterTracker::PlayerScore = 0;
    engine::SceneManager::LoadScene(kTankSceneName);
}

long long DailyMap::SecondsToMidnight(const engine::LocalDateTime& now) {
    // Gives 86400 at 00:00:00 and 1 at 23:59:59, so it does not reach 0 within a day.
    return kSecondsPerDay - (now.hour * 3600LL + now.minute * 60LL + now.second);
}

std::string DailyMap::CountdownText(const engine::LocalDateTime& now) {
    const long long left = SecondsToMidnight(now);
    // Parts are not zero-padded: at 21:54:51, 7509 seconds are left, shown as 2:5:9 after the
    // prefix.
    return kCountdownPrefix + std::to_string(left / 3600) + ":" + std::to_string(left / 60 % 60) + ":" +
           std::to_string(left % 60);
}

int DailyMap::PayReward(int levelXP) {
    if (StateManager::level_type != LevelTypes::Daily || PlayerProfile::DailyPlayed()) return levelXP;
    PlayerProfile::PlayerCoins(PlayerProfile::PlayerCoins() + kRewardCoins);
    PlayerProfile::PlayerXP(PlayerProfile::PlayerXP() + kRewardXP);
    // Setting the flag makes the payout happen once; a repeated call returns levelXP unchanged.
    PlayerProfile::DailyPlayed(true);
    return levelXP + kRewardXP;
}

}  // namespace vexmoor
