#include "game/campaign/ChapterManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/brenlo/MessageBroker.h"
#include "game/match/GameManager.h"
#include "game/match/MasterTracker.h"
#include "game/match/StateManager.h"
#include "game/progress/PlayerProfile.h"

namespace vexmoor {

namespace {

// A copy in the data folder with any chapter that cannot be played is refused whole, so the campaign
// never runs on half a file; in the shipped file, which has nothing to fall back on, only the bad
// chapters are left out.
LoadedDocument LoadChapters(const std::string& resourceName) {
    LoadedDocument loaded = Util::LoadCheckedFromCacheOrResource(resourceName, [](const JsonDocument& doc) {
        auto problems = ChapterFileProblems(doc);
        return problems.empty() ? std::nullopt : std::optional<std::string>(problems.front().text);
    });
    const auto problems = ChapterFileProblems(loaded.doc);
    JsonArrayRef records = loaded.doc ? BaseModel(loaded.doc).GetArray(ChapterManager::kRootKey) : nullptr;
    for (auto it = problems.rbegin(); it != problems.rend(); ++it) {
        if (it->index < 0 || !records) {
            engine::Log::Error("[ChapterManager] {}: {}; the campaign has no chapters", loaded.source,
                               it->text);
            continue;
        }
        engine::Log::Error("[ChapterManager] {}: {}; chapter left out", loaded.source, it->text);
        records->elements.erase(records->elements.begin() + it->index);
    }
    return loaded;
}

}  // namespace

ChapterManager::Deserializer ChapterManager::DeserializeFunc() const { return &LoadChapters; }

const ChapterManager::Converter& ChapterManager::ItemConverter() const {
    static const Converter converter = [](JsonDocument doc) {
        return std::make_shared<Chapter>(std::move(doc));
    };
    return converter;
}

std::shared_ptr<Chapter> ChapterManager::GetChapterByNumber(int iNum) {
    return Util::FirstOrDefault(AllChapters().get(), [&](const std::shared_ptr<Chapter>& c) {
        try {
            return c->Number() == iNum;
        } catch (const JsonValueError&) {
            return false;
        }
    });
}

std::shared_ptr<Chapter> ChapterManager::GetChapterById(const std::string& id) {
    return Util::FirstOrDefault(AllChapters().get(),
                                [&](const std::shared_ptr<Chapter>& c) { return c->Id() == id; });
}

std::optional<int> ChapterManager::FirstLevelOfChapter(int iNum) {
    auto chapter = GetChapterByNumber(iNum);
    if (!chapter) return std::nullopt;
    try {
        return chapter->firstlevelNumber();
    } catch (const JsonValueError&) {
        return std::nullopt;
    }
}

std::shared_ptr<Chapter> ChapterManager::CurrentChapter() {
    if (auto chapter = GetChapterByNumber(PlayerProfile::ChapterNumber())) return chapter;
    auto all = AllChapters();
    if (!all || all->empty()) return nullptr;
    return all->back();
}

std::optional<int> ChapterManager::GetFristLevelNumberToPlay() {
    auto chapter = CurrentChapter();
    if (!chapter) {
        engine::Log::Error("[ChapterManager] {}.json has no chapter to start", kFile);
        return std::nullopt;
    }
    int first = 0;
    try {
        first = chapter->firstlevelNumber();
    } catch (const JsonValueError& e) {
        engine::Log::Error("[ChapterManager] {}.json: chapter {}: {}", kFile, chapter->Id().value_or("?"),
                           e.what());
        return std::nullopt;
    }
    // Only entries that name a level go in: one that does not could never be handed out.
    std::vector<std::string>& list = PlayerProfile::LevelsInChapter;
    list.clear();
    for (const std::string& entry : chapter->LevelsInChapter()) {
        if (Chapter::LevelNumberOf(entry))
            list.push_back(entry);
        else
            engine::Log::Error("[ChapterManager] {}.json: chapter {}: {} entry \"{}\" is not a level number",
                               kFile, chapter->Id().value_or("?"), ChapterKeyString::levelsInChapter, entry);
    }
    // "4, 5" and "04" name the same levels as "4,5" and "4": compare numbers, not text.
    auto listed = std::find_if(list.begin(), list.end(),
                               [&](const std::string& e) { return Chapter::LevelNumberOf(e) == first; });
    if (listed != list.end()) list.erase(listed);
    ChapterStarted = true;
    return first;
}

std::optional<int> ChapterManager::GetNextLevelNumberToPlay() {
    std::vector<std::string>& list = PlayerProfile::LevelsInChapter;
    if (list.empty()) return GetFristLevelNumberToPlay();
    // The last entry is never drawn while others remain: it closes the chapter.
    const int index = engine::Random::Range(0, static_cast<int>(list.size()) - 1);
    const std::string entry = list[static_cast<std::size_t>(index)];
    list.erase(list.begin() + index);
    if (auto number = Chapter::LevelNumberOf(entry)) return number;
    return GetNextLevelNumberToPlay();  // not reached: the list only takes level numbers
}

std::optional<int> ChapterManager::NextLevelAfter(int clearedLevel) {
    if (ChapterStarted || !PlayerProfile::LevelsInChapter.empty()) return GetNextLevelNumberToPlay();
    const auto first = GetFristLevelNumberToPlay();
    if (first == clearedLevel && !PlayerProfile::LevelsInChapter.empty()) return GetNextLevelNumberToPlay();
    return first;
}

bool ChapterManager::UpdateChapterInfo(bool isLevelClear) {
    if (!isLevelClear || !PlayerProfile::LevelsInChapter.empty() || !ChapterStarted ||
        StateManager::level_type == LevelTypes::Daily)
        return false;
    const int completed = PlayerProfile::ChapterNumber();
    brenlo::MessageBroker::Publish(kChapterCompleteTopic, "chapter", std::to_string(completed));
    ChapterStarted = false;
    // Past the file's last chapter there is nothing to go to: the player stays in the last one.
    if (GetChapterByNumber(completed + 1)) PlayerProfile::ChapterNumber(completed + 1);
    if (GameManager* match = GameManager::instance.get())
        match->EnableToastPopup(true, kCheckpointToast + std::to_string(completed));
    return true;
}

void ChapterManager::EnterWithoutStart() {
    ChapterStarted = false;
    PlayerProfile::LevelsInChapter.clear();
}

void ChapterManager::InstallMatchHooks() {
    // Without any chapter the match keeps the level number it already has.
    GameManager::NextLevelNumberToPlay() = [] {
        const GameManager* match = GameManager::instance.get();
        return NextLevelAfter(match ? match->CurrentLevel : 0).value_or(MasterTracker::LevelNumber);
    };
    GameManager::FirstLevelNumberToPlay() = [] {
        return GetFristLevelNumberToPlay().value_or(MasterTracker::LevelNumber);
    };
    GameManager::ChapterFirstLevel() = &FirstLevelOfChapter;
    GameManager::UpdateChapterInfo() = [](bool cleared) {
        return ChapterManager::UpdateChapterInfo(cleared);
    };
}

}  // namespace vexmoor
