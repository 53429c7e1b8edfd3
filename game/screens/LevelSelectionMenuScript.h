#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Sprite.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace vexmoor {

// On each button of the paged level grid: the stage it starts.
class ButtonProperties : public engine::Component {
public:
    bool EnableButton = false;
    int LevelNumber = 0;
    engine::Ref<engine::Text> LevelNumberText;
    engine::Ref<engine::Image> UnlockedImage, LockedImage;
    int LevelBadges = 0;
    std::string url;

    void OpenSelectedLevel();
};

// The paged level grid: ten buttons a page over the level rosters, locked above the stage reached, with
// the stars earned on each level. Starts at page -1 and shows nothing until the first NextPage.
class LevelSelectionMenuScript : public engine::Component {
public:
    static constexpr int kButtonsPerPage = 10;
    static constexpr const char* kThumbnailPrefix = "THUMBNAILS/lvl";
    // Children of a level button, by index.
    static constexpr int kLockChild = 0, kBadgeRowChild = 1, kLockedOverlayChild = 2, kNumberChild = 3;

    engine::Ref<engine::GameObject> Page0, LevelSelectionScrollRect;
    std::shared_ptr<const engine::Sprite> SelectedImage, DeselectedImage, BadgeEnabledImage,
        BadgeDisabledImage;
    std::vector<engine::Ref<engine::Image>> PageIndicator;
    int PageCounter = 0;
    int CurrentPageNumber = -1;
    int ButtonCounter = 0;
    std::vector<engine::Ref<engine::Button>> ButtonArray;
    bool isMoveRight = true;

    void Start() override { NextPage(); }

    void NextPage();
    void PreviousPage();
    void ChangePageIndicator(int PageNumber);
    void SetPageNumberAndUnlocklevel();
    void ResetProgeress();
    void UnlockAll();

    // The page that holds the last level, N - 1 of N rosters (record "0" is the tutorial); -1 with none.
    static int LastPage(int rosterCount);
    static int RosterCount();

private:
    void Fill(engine::Button& button, int index, bool locked);
};

}  // namespace vexmoor
