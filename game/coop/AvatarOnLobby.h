#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Text;
}

namespace vexmoor {

struct NetworkPlayerInfo;

// One player shown on the lobby: name, avatar picture, and the arrow that marks this device's player.
class AvatarOnLobby : public engine::Component {
public:
    static constexpr const char* kPrefab = "AvatarOnLobby";
    static constexpr const char* kAvatarFolder = "AVATAR/";
    static constexpr const char* kDefaultAvatar = "Avatar_1";
    // Characters of a name shown: as many as a player may type (PlayerCard), so the name fits its box.
    static constexpr std::size_t kMaxNameLength = 16;

    engine::Ref<engine::GameObject> m_NameBg;
    engine::Ref<engine::Text> lbl_Name;
    engine::Ref<engine::GameObject> m_Avatar;
    engine::Ref<engine::GameObject> m_Arrow;

    void UpdateUI(const NetworkPlayerInfo& playerInfo, bool isShowArrow);

    // The partner's text is shown as it stands, cut to a length the panels hold; its avatar only when it
    // is one the game itself gives ("Avatar_1" to "Avatar_3").
    static std::string ShownName(const std::string& name);
    static std::string ShownAvatar(const std::string& avatar);
};

}  // namespace vexmoor
