#include "game/tutorial/DummyLevelScene.h"
#include "game/scenes/UiPalette.h"

#include <array>
#include <memory>

#include "engine/anim/Animation.h"
#include "engine/anim/AnimationClip.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIBuilder.h"
#include "game/progress/PlayerProfile.h"
#include "game/scenes/BattleSprites.h"
#include "game/scenes/TankScene.h"
#include "game/tutorial/DummyLevel.h"
#include "game/tutorial/Milestone.h"

namespace vexmoor {

using engine::GameObject;
using engine::Vector2;
using engine::ui::Placement;

namespace {

constexpr engine::Color kPopupColour = palette::kShade;
constexpr engine::Color kPopupText = palette::kGold;
constexpr engine::Color kCoverColour = palette::kSmoke;
constexpr engine::Color kMarkColour = palette::kGold;
constexpr float kEnterSeconds = 0.25f, kToastSeconds = 0.2f;
constexpr float kMilestoneSize = 2;  // a tank's footprint
constexpr float kMarkScale = 1;
// The marked places, in visiting order: tank vertices on open ground of the tutorial map, left of the
// start, up the left side, then across to the right.
constexpr std::array<engine::Vector3, 3> kMilestones{{{-9, -10, 0}, {-9, -5, 0}, {3, -5, 0}}};

// The popup's scale from `from` to `to` over the clip.
std::shared_ptr<const engine::AnimationClip> ScaleClip(const char* name, float from, float to,
                                                       float seconds) {
    auto clip = std::make_shared<engine::AnimationClip>();
    clip->name = name;
    clip->length = seconds;
    for (auto property : {engine::AnimatedProperty::LocalScaleX, engine::AnimatedProperty::LocalScaleY}) {
        engine::AnimationCurve curve;
        curve.property = property;
        curve.keys = {{0, from}, {seconds, to}};
        clip->curves.push_back(curve);
    }
    return clip;
}

Placement Anchored(Vector2 anchor, Vector2 position, Vector2 size) {
    return {position, size, anchor, anchor, {0.5f, 0.5f}};
}

}  // namespace

void BuildDummyLevelScene(engine::Scene& scene) {
    const BattleSceneParts parts = BuildBattleScene(
        scene, [](GameObject& object) -> GameManager& { return object.AddComponent<DummyLevel>(); });
    auto& tutorial = static_cast<DummyLevel&>(*parts.manager);
    engine::Transform& hud = parts.canvas->transform();

    // The tutorial's field is in place from the start: no stage start slides it in.
    GameObject* grid = tutorial.Grid_.get();
    grid->transform().SetLocalPosition({0, 0, 0});
    if (tutorial.StageNumberInGameText) tutorial.StageNumberInGameText->text = "TUTORIAL";

    auto& milestones = scene.CreateGameObject("Milestones", &grid->transform());
    for (std::size_t i = 0; i < kMilestones.size(); ++i) {
        auto& place = scene.CreateGameObject("Milestone_" + std::to_string(i + 1), &milestones.transform());
        place.SetTag(Milestone::kTag);
        place.transform().SetLocalPosition(kMilestones[i]);
        // The mark is a child, so its size leaves the trigger's alone.
        auto& markObject = scene.CreateGameObject("Mark", &place.transform());
        markObject.transform().SetLocalScale({kMarkScale, kMarkScale, 1});
        auto& mark = markObject.AddComponent<engine::SpriteRenderer>();
        mark.SetSprite(BattleSprite("fx/shield_0"));  // a ring the size of a tank
        mark.color = kMarkColour;
        mark.sortingLayerName = "Field";
        auto& trigger = place.AddComponent<engine::BoxCollider2D>();
        trigger.size = {kMilestoneSize, kMilestoneSize};
        trigger.isTrigger = true;
        place.AddComponent<Milestone>();
        place.SetActive(false);
    }
    tutorial.Milestones = milestones;

    // The message popup grows in with each step and shrinks away when the step is done.
    auto& popup = engine::ui::CreateImage(hud, "MessagePopup", Anchored({0.5f, 1}, {0, -170}, {1100, 110}),
                                          kPopupColour);
    auto& message = engine::ui::CreateText(popup.transform(), "MessageText", "", Placement::Stretch(), 52);
    message.color = kPopupText;
    popup.transform().SetLocalScale({0, 0, 1});
    auto& animation = popup.gameObject().AddComponent<engine::Animation>();
    animation.playAutomatically = false;
    animation.AddClip(ScaleClip(DummyLevel::kEnterClip, 0, 1, kEnterSeconds));
    animation.AddClip(ScaleClip(DummyLevel::kToastClip, 1, 0, kToastSeconds));
    tutorial.MessagePopup = popup.gameObject();
    tutorial.MessageText = &message;

    // Controls: the stick (or the d-pad) from the start, the fire button once firing is taught.
    tutorial.JoyStick = PlayerProfile::JoystickEnabled() ? parts.joystickZone : parts.directionPad;
    tutorial.FireButton = parts.fireButton;
    parts.fireButton->SetActive(false);
    auto pointer = [&](const char* name, Vector2 anchor, Vector2 at) -> GameObject& {
        auto& arrow = engine::ui::CreateImage(hud, name, Anchored(anchor, at, {120, 120}));
        arrow.SetSprite(BattleSprite("ui/pointer"));
        arrow.raycastTarget = false;
        return arrow.gameObject();
    };
    tutorial.JoyStick_Pointer = pointer("JoyStick_Pointer", {0, 0}, {250, 680});
    tutorial.Fire_Pointer = pointer("Fire_Pointer", {1, 0}, {-160, 420});
    tutorial.Fire_Pointer->SetActive(false);
    auto cover = [&](const char* name, Vector2 anchor, Vector2 at, Vector2 size) -> GameObject& {
        auto& c = engine::ui::CreateImage(hud, name, Anchored(anchor, at, size), kCoverColour);
        c.gameObject().SetActive(false);
        return c.gameObject();
    };
    tutorial.Joystick_Overlay = cover("Joystick_Overlay", {0, 0}, {250, 320}, {420, 560});
    tutorial.Fire_Overlay = cover("Fire_Overlay", {1, 0}, {-160, 160}, {260, 260});

    // The enemy reserve shows once the enemies come.
    auto& side = engine::ui::CreateObject(hud, "right_panel", Placement::Stretch());
    for (GameObject* counter : parts.reserveCounters)
        counter->transform().SetParent(&side.transform(), true);
    side.SetActive(false);
    tutorial.right_panel = side;
}

void LoadTutorial() { engine::SceneManager::LoadScene(kTutorialSceneName); }

}  // namespace vexmoor
