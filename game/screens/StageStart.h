#pragma once

namespace vexmoor {

// How the menus hand a stage to the battle scene: the game-wide state first, then the loading screen and
// the scene load (which takes effect at the end of the frame, after every value is in place).
class StageStart {
public:
    static constexpr int kStartLives = 3;
    static constexpr const char* kLevelSelectionTopic = "//home/home_levelselection_tap";

    // A level picked in the level list or grid: campaign, marked as chosen there.
    static void FromLevelSelection(int levelNumber);
    // The grid's play button: the current chapter, started at its first level.
    static void ChapterFromLevelSelection();
    // The menu's Play: the stage reached, without starting the chapter.
    static void ResumeCampaign();

    // Shows the loading screen of the scene (if it has one) and loads "TankScene".
    static void LoadBattleScene();
};

}  // namespace vexmoor
