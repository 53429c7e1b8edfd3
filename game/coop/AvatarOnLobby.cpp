/*
 * Fills one lobby entry from a player's properties: a shortened name, a picture and the arrow.
 * UpdateUI passes the name and the avatar through ShownName and ShownAvatar first, so neither an
 * overlong name nor an unknown avatar reaches the widgets. An entry without the arrow has its
 * picture and name box moved to the mirrored side.
 */
#include "game/coop/AvatarOnLobby.h"

#include <array>

#include "engine/assets/Resources.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/coop/NetworkPlayerInfo.h"

namespace vexmoor {

namespace {
constexpr std::array<const char*, 3> kGameAvatars{"Avatar_1", "Avatar_2", "Avatar_3"};

// Negates the current x, so 120 becomes -120, and a second call would bring back 120.
void Mirror(const engine::Ref<engine::GameObject>& object) {
    if (!object) return;
    engine::Vector3 p = object->transform().localPosition();
    p.x = -p.x;
    object->transform().SetLocalPosition(p);
}
}  // namespace

std::string AvatarOnLobby::ShownName(const std::string& name) {
    // Counted in UTF-8 characters, and never split inside one.
    std::size_t characters = 0;
    for (std::size_t at = 0; at < name.size(); ++at) {
        if ((static_cast<unsigned char>(name[at]) & 0xC0) == 0x80) continue;
        // The count is compared before this character is added: with 16 counted, the first byte of
        // the seventeenth is where the cut falls.
        if (characters++ == kMaxNameLength) return name.substr(0, at);
    }
    return name;
}

std::string AvatarOnLobby::ShownAvatar(const std::string& avatar) {
    for (const char* known : kGameAvatars)
        if (avatar == known) return avatar;
    return kDefaultAvatar;
}

void AvatarOnLobby::UpdateUI(const NetworkPlayerInfo& playerInfo, bool isShowArrow) {
    // Our text widget draws markup as plain characters, so only the length needs a bound.
    if (lbl_Name) lbl_Name->text = ShownName(playerInfo.name.value_or(""));
    if (m_Avatar)
        if (auto* image = m_Avatar->GetComponent<engine::Image>())
            image->SetSprite(engine::Resources::LoadSprite(std::string(kAvatarFolder) +
                                                           ShownAvatar(playerInfo.avatar.value_or(""))));
    if (m_Arrow) m_Arrow->SetActive(isShowArrow);
    if (!isShowArrow) {
        Mirror(m_Avatar);
        Mirror(m_NameBg);
    }
}

}  // namespace vexmoor
