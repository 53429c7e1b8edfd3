/*
 * Builds the co-op lobby as a tree of UI objects and stores the widgets in the fields of one
 * MyLobbyScript. BuildLobbyScene makes the canvas and that script first, because the click
 * handlers built afterwards hold a reference to the script; the widgets follow, with the popup
 * last so that it covers them. RegisterLobbyPrefabs works apart from this: it stores a factory
 * that makes one avatar display per call, laid out under a UI parent or left bare without one.
 */
#include "game/scenes/LobbyScene.h"

#include "engine/assets/Resources.h"
#include "engine/core/Prefabs.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIBuilder.h"
#include "game/coop/AvatarOnLobby.h"
#include "game/coop/MyLobbyScript.h"
#include "game/coop/NetworkView.h"
#include "game/scenes/UiPalette.h"
#include "game/screens/BackKey.h"
#include "game/screens/ClickSound.h"

namespace vexmoor {

namespace {

using engine::ui::Placement;

constexpr engine::Color kBackground = palette::kNight;
constexpr engine::Color kPopupColour = palette::kHeavyShade;
constexpr engine::Color kNameColour = palette::kNameSlate;
constexpr engine::Color kTextColour = palette::kSnow;
constexpr const char* kButtonSprite = "sprites/ui/button";
constexpr engine::Vector2 kButtonSize{420, 120};
constexpr engine::Vector2 kSmallButton{120, 120};

engine::GameObject& Button(engine::Transform& parent, const char* name, const char* label, engine::Vector2 at,
                           engine::Vector2 size, std::function<void()> onClick) {
    auto& button = engine::ui::CreateButton(parent, name, label, Placement::At(at, size));
    // The sprite replaces the face only if the new button has an Image; otherwise the button still
    // works, without this picture.
    if (auto* face = button.GetComponent<engine::Image>())
        face->SetSprite(engine::Resources::LoadSprite(kButtonSprite));
    button.onClick.AddListener(std::move(onClick));
    return button.gameObject();
}

engine::Text& Label(engine::Transform& parent, const char* name, const char* text, const Placement& at,
                    int size) {
    auto& label = engine::ui::CreateText(parent, name, text, at, size);
    label.color = kTextColour;
    return label;
}

}  // namespace

void RegisterLobbyPrefabs(engine::PrefabRegistry& prefabs) {
    prefabs.Register(
        AvatarOnLobby::kPrefab, [](engine::Scene& scene, engine::Transform* parent) -> engine::GameObject& {
            // Under a parent the root takes 400 by 420 units, the same size as the PlayerPos and
            // OppPos slots, so an avatar placed in a slot fills it.
            auto& root = parent ? engine::ui::CreateObject(*parent, AvatarOnLobby::kPrefab,
                                                           Placement::At({0, 0}, {400, 420}))
                                : scene.CreateGameObject(AvatarOnLobby::kPrefab);
            // Added on both paths, before the early return, so a caller finds the component even
            // on a bare object; there its picture, name and arrow fields stay unset.
            auto& shown = root.AddComponent<AvatarOnLobby>();
            if (!parent) return root;  // nothing to lay out without a canvas
            auto& picture =
                engine::ui::CreateImage(root.transform(), "m_Avatar", Placement::At({-40, 60}, {260, 260}));
            auto& nameBg = engine::ui::CreateImage(root.transform(), "m_NameBg",
                                                   Placement::At({-40, -140}, {360, 80}), kNameColour);
            // The name is a child stretched over its background, so hiding or moving m_NameBg
            // takes the text with it.
            auto& name = Label(nameBg.transform(), "lbl_Name", "", Placement::Stretch(), 40);
            // The picture is centred at y 60 and 260 high, so its top edge is at 190; the 80-high
            // arrow centred at 230 starts exactly there.
            auto& arrow = Label(root.transform(), "m_Arrow", "v", Placement::At({-40, 230}, {80, 80}), 60);
            shown.m_Avatar = picture.gameObject();
            shown.m_NameBg = nameBg.gameObject();
            shown.lbl_Name = &name;
            shown.m_Arrow = arrow.gameObject();
            return root;
        });
}

void BuildLobbyScene(engine::Scene& scene) {
    ClickSound::Install(scene);
    auto& camera = scene.CreateGameObject("Main Camera");
    camera.SetTag("MainCamera");
    camera.AddComponent<engine::Camera>().backgroundColor = kBackground;

    auto& canvas = engine::ui::CreateCanvas(scene, "Canvas");
    auto& ui = canvas.transform();
    auto& lobbyObject = scene.CreateGameObject("MyLobbyScript");
    // NetworkView goes on before the lobby script, so it is already on the object when
    // MyLobbyScript is added.
    lobbyObject.AddComponent<NetworkView>();
    auto& lobby = lobbyObject.AddComponent<MyLobbyScript>();
    engine::Ref<MyLobbyScript> ref(&lobby);
    // Turns a MyLobbyScript method into a click handler. The handler keeps its own copies of the
    // reference and the method pointer, since the locals here are gone by the time of a click, and
    // it does nothing once the script no longer exists.
    auto call = [ref](void (MyLobbyScript::*method)()) {
        return [ref, method] {
            if (MyLobbyScript* l = ref.get()) (l->*method)();
        };
    };

    lobby.lbl_GameMode = &Label(ui, "lbl_GameMode", "", Placement::At({0, 420}, {1000, 90}), 64);
    lobby.lbl_ConnectedRegion =
        &Label(ui, "lbl_ConnectedRegion", "", Placement::At({-700, 440}, {420, 120}), 32);
    lobby.PlayerPos = engine::ui::CreateObject(ui, "PlayerPos", Placement::At({-360, 40}, {400, 420}));
    lobby.OppPos = engine::ui::CreateObject(ui, "OppPos", Placement::At({360, 40}, {400, 420}));
    // PLAY, REFRESH and the waiting line are all centred on (0, -330) and all are left active by
    // this builder, so they overlap until the ones that don't apply are hidden. Moving one means
    // moving all three.
    lobby.m_PlayButton =
        Button(ui, "m_PlayButton", "PLAY", {0, -330}, kButtonSize, call(&MyLobbyScript::PlayButtonTap));
    lobby.m_RefreshButton = Button(ui, "m_RefreshButton", "REFRESH", {0, -330}, kButtonSize,
                                   call(&MyLobbyScript::RefreshButtonTap));
    lobby.lbl_WaitionOtherPlay =
        &Label(ui, "lbl_WaitionOtherPlay", "", Placement::At({0, -330}, {1000, 80}), 44);
    // The back key presses BACK, or OK while the disconnection popup is up.
    scene.CreateGameObject("AndroidBackKeyManager").AddComponent<AndroidBackKeyManager>();
    Button(ui, "BackButton", "BACK", {-760, -440}, {240, 100}, call(&MyLobbyScript::BackButtonTap))
        .AddComponent<BackKeyButtonHandler>();

    // The speed text is centred at x 640 and its two buttons sit 140 units to either side, at 500
    // and 780, just below it.
    lobby.lbl_SpeedFactor = &Label(ui, "lbl_SpeedFactor", "", Placement::At({640, -330}, {420, 70}), 36);
    lobby.m_DecSpeedButton =
        Button(ui, "m_DecSpeedButton", "-", {500, -430}, kSmallButton, call(&MyLobbyScript::DecSpeedButton));
    lobby.m_IncSpeedButton =
        Button(ui, "m_IncSpeedButton", "+", {780, -430}, kSmallButton, call(&MyLobbyScript::IncSpeedButton));

    // Stretched over the canvas and created after the other widgets, so while it is up its shade
    // lies over the whole lobby.
    auto& popup = engine::ui::CreateImage(ui, "m_DisconnectedPopup", Placement::Stretch(), kPopupColour);
    Label(popup.transform(), "DisconnectedText", "Disconnected", Placement::At({0, 120}, {1000, 100}), 64);
    lobby.m_OkayButton = Button(popup.transform(), "m_OkayButton", "OK", {-260, -100}, kButtonSize,
                                call(&MyLobbyScript::ClosedButtonTap));
    lobby.m_OkayButton->AddComponent<BackKeyButtonHandler>();
    lobby.m_ReConnectButton = Button(popup.transform(), "m_ReConnectButton", "RECONNECT", {260, -100},
                                     kButtonSize, call(&MyLobbyScript::ReConnectButtonTap));
    lobby.m_DisconnectedPopup = popup.gameObject();
    // Only the popup's root is switched off, after its children are built; activating
    // m_DisconnectedPopup brings back the shade, the text and both buttons together.
    popup.gameObject().SetActive(false);
}

}  // namespace vexmoor
