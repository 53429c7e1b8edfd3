/*
 * Supplies the menus with a player's starting identity, level and cleaned-up name. Nicknames pass
 * from the JSON list through the same filter as typed names into a list kept for the process, from
 * which a random stem is drawn. Only EnsureIdentity writes to PlayerProfile; the rest leave the
 * profile alone.
 */
#include "game/screens/PlayerCard.h"

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/data/BaseModel.h"
#include "game/data/Util.h"
#include "game/progress/PlayerProfile.h"

namespace vexmoor {

namespace {

// Null means the file has not been read yet; an empty list means it was read and gave nothing.
std::shared_ptr<std::vector<std::string>>& Names() {
    static std::shared_ptr<std::vector<std::string>> names;
    return names;
}

const std::vector<std::string>& LoadedNames() {
    auto& names = Names();
    if (names) return *names;
    // Stored before the read, so a failure leaves an empty list that later calls reuse instead of
    // trying again.
    names = std::make_shared<std::vector<std::string>>();
    try {
        for (const std::string& n : BaseModel(Util::NickNamesJson()).GetStringList(PlayerCard::kNamesKey))
            if (auto safe = PlayerCard::SafePlayerName(n)) names->push_back(*safe);
    } catch (const std::exception& e) {
        engine::Log::Error("[MenuScript] {}: {}: {}", PlayerCard::kNickNamesFile, PlayerCard::kNamesKey,
                           e.what());
    }
    if (names->empty()) engine::Log::Error("[MenuScript] {} holds no names", PlayerCard::kNickNamesFile);
    return *names;
}

// Length in bytes of the UTF-8 sequence starting at s[i]; 0 when it is broken.
std::size_t SequenceLength(const std::string& s, std::size_t i) {
    const auto lead = static_cast<unsigned char>(s[i]);
    std::size_t n = lead < 0x80           ? 1
                    : (lead >> 5) == 0x6  ? 2
                    : (lead >> 4) == 0xe  ? 3
                    : (lead >> 3) == 0x1e ? 4
                                          : 0;
    // The bounds test comes first, so the loop below cannot read past the end of a truncated
    // sequence.
    if (n == 0 || i + n > s.size()) return 0;
    for (std::size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(s[i + k]) >> 6) != 0x2) return 0;
    return n;
}

}  // namespace

std::string PlayerCard::RandomNickname() {
    const int r = engine::Random::Range(0, kNicknameNumberLimit);
    const auto& names = LoadedNames();
    const std::string stem =
        names.empty()
            ? std::string(kFallbackStem)
            : names[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(names.size())))];
    return stem + std::to_string(r);
}

std::string PlayerCard::RandomAvatar() {
    return kAvatarPrefix + std::to_string(engine::Random::Range(1, kAvatarCount + 1));
}

void PlayerCard::EnsureIdentity() {
    if (PlayerProfile::PlayerName()) return;
    PlayerProfile::PlayerName(RandomNickname());
    PlayerProfile::PlayerAvatar(RandomAvatar());
}

// XP 200 is above kSteepXP and becomes 157, then 97 and 37 by steps of 60, giving level 3;
// anything below 60 is level 0.
int PlayerCard::PlayerLevelFromXP(int xp) {
    int n = xp;
    int count = 0;
    while (n >= kLevelStepXP) {
        if (n > kSteepXP)
            n = static_cast<int>(std::trunc(static_cast<float>(n) / kLevelDivisor));
        else
            n -= kLevelStepXP;
        ++count;
    }
    return count;
}

std::optional<std::string> PlayerCard::SafePlayerName(const std::string& typed) {
    std::string out;
    std::size_t characters = 0;
    for (std::size_t i = 0; i < typed.size() && characters < kMaxNameLength;) {
        const std::size_t n = SequenceLength(typed, i);
        if (n == 0) {
            ++i;
            continue;
        }
        const auto c = static_cast<unsigned char>(typed[i]);
        const bool control = n == 1 && (c < 0x20 || c == 0x7f);
        // U+0080 to U+009F are encoded as 0xc2 followed by 0x80 to 0x9f.
        const bool c1Control = n == 2 && c == 0xc2 && static_cast<unsigned char>(typed[i + 1]) < 0xa0;
        // Leading spaces are skipped without using up the character limit.
        if (!control && !c1Control && !(out.empty() && c == ' ')) {
            out.append(typed, i, n);
            ++characters;
        }
        i += n;
    }
    // Trimming follows the cut, so a name cut right after a space ends up shorter than the limit.
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    if (out.empty()) return std::nullopt;
    return out;
}

void PlayerCard::ResetNicknames() { Names().reset(); }

}  // namespace vexmoor
