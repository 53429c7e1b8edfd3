#pragma once
#include <memory>
#include <optional>
#include <string>

#include "game/campaign/Chapter.h"
#include "game/data/BaseConfig.h"

namespace vexmoor {

// The campaign's chapters ("Chapters") and the hand-out of their levels: a chapter's first level first,
// then the others in random order, the level listed last always last. The list of levels still to hand
// out is the profile's LevelsInChapter (kept in memory only); the chapter reached is the profile's
// ChapterNumber.
class ChapterManager : public BaseConfig<ChapterManager, Chapter> {
public:
    static constexpr const char* kFile = "Chapters";
    static constexpr const char* kRootKey = "Chapters";
    static constexpr const char* kCheckpointToast = "Checkpoint ";
    static constexpr const char* kChapterCompleteTopic = "//ingame/chapter_complete";

    // Set when a chapter is started through GetFristLevelNumberToPlay, cleared when it completes or a
    // stage is entered without starting it. An empty list alone also means "never started" (a fresh
    // launch, Play, a level tapped in the list), and must not complete the chapter.
    static inline bool ChapterStarted = false;

    std::string ResourceName() const override { return kFile; }
    std::optional<std::string> RootKey() const override { return std::string(kRootKey); }
    const Converter& ItemConverter() const override;
    // Held to the chapter rules: file and field named, a bad copy refused for the shipped one.
    Deserializer DeserializeFunc() const override;
    void Save() override {}  // read-only at run time

    static std::shared_ptr<ItemList> AllChapters() { return Instance()->Items(); }
    static std::shared_ptr<Chapter> GetChapterByNumber(int iNum);
    static std::shared_ptr<Chapter> GetChapterById(const std::string& id);
    // The level that opens chapter iNum; nullopt when there is no such chapter.
    static std::optional<int> FirstLevelOfChapter(int iNum);
    // The profile's chapter; the file's last chapter when the saved number names none (a save that went
    // past the end before the campaign stopped there). Null only when the file has no chapters.
    static std::shared_ptr<Chapter> CurrentChapter();

    // Starts the current chapter over and returns its first level; nullopt when there is no chapter.
    static std::optional<int> GetFristLevelNumberToPlay();
    // The next level of the current chapter (starting it when nothing is left); nullopt without chapters.
    static std::optional<int> GetNextLevelNumberToPlay();
    // "Next" after the stage `clearedLevel`: the next level of the chapter. A chapter that was never started
    // starts now; when the stage just cleared was its first level, that counts as played.
    static std::optional<int> NextLevelAfter(int clearedLevel);
    // Books the end of a stage; true when it completed the chapter.
    static bool UpdateChapterInfo(bool isLevelClear);

    // A stage entered without starting the chapter (Play, a tapped level, a progress reset): the next
    // "next" starts the chapter at its first level.
    static void EnterWithoutStart();

    // Fills the match controller's chapter hooks with the operations above.
    static void InstallMatchHooks();
};

}  // namespace vexmoor
