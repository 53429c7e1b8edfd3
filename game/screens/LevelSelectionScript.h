#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace engine {
class Button;
class Text;
class Transform;
}  // namespace engine

namespace vexmoor {

class Level;

// One entry of the scrolling level list.
class LevelScript : public engine::Component {
public:
    static constexpr const char* kLockedSprite = "sprites/ui/LevelSelection_Locked";
    static constexpr const char* kUnlockedSprite = "sprites/ui/LevelSelection_Unlocked";
    static constexpr const char* kStarSprite = "sprites/ui/Icon_Star";
    static constexpr const char* kPictureFolder = "THUMBNAILS/";

    std::shared_ptr<Level> level;
    engine::Ref<engine::Text> lbl_LevelNumber, lbl_LevelName;
    std::vector<engine::Ref<engine::GameObject>> listStarts;
    engine::Ref<engine::GameObject> m_BgOverLay, m_LevelBg, m_LockBg;
    std::function<void(engine::GameObject&)> CallBack;

    void UpdateUI(std::shared_ptr<Level> level, std::function<void(engine::GameObject&)> callBack);
    void LevelOnTap();
    bool tappable() const { return tappable_; }

private:
    bool tappable_ = false;
};

// The classic menu's level list: one entry per catalogue level, centred on the stage reached.
class LevelSelectionScript : public engine::Component {
public:
    static constexpr float kCentreDelay = 0.01f;

    engine::Ref<engine::Button> m_BackButton;
    // Makes one entry (an object carrying a LevelScript) under the given parent.
    std::function<engine::GameObject&(engine::Transform& parent)> pfb_LevelButtons;
    engine::Ref<engine::GameObject> Grid, ScrollView;
    std::vector<std::shared_ptr<Level>> levels;
    std::vector<engine::Ref<engine::GameObject>> listLevelGo;

    void Start() override;
    void OnEnable() override;

    void DisplayLevelUI();
    engine::Routine CenterOnChild(engine::Ref<engine::GameObject> go);
    void LevelButtonOnTap(engine::GameObject& button);
    void BackButtonOnTAp();
};

}  // namespace vexmoor
