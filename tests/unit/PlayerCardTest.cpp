// The player card: level from experience, nicknames, and names typed by the player.
#include <gtest/gtest.h>

#include "engine/core/Random.h"
#include "game/screens/PlayerCard.h"
#include "support/DataFixture.h"

namespace vexmoor {
namespace {

TEST(PlayerCard, LevelFromExperience) {
    // Up to 240 a level costs 60 points: 59 is still level 0 and 60 is level 1. Beyond that levels
    // cost more, as 1000 gives 10 where division by 60 would give 16. Negative experience counts
    // as level 0.
    const std::pair<int, int> cases[] = {{0, 0},   {59, 0},  {60, 1},    {119, 1},   {120, 2}, {180, 3},
                                         {181, 3}, {240, 4}, {1000, 10}, {5000, 16}, {-5, 0}};
    for (const auto& [xp, level] : cases)
        EXPECT_EQ(PlayerCard::PlayerLevelFromXP(xp), level) << xp;
}

TEST(PlayerCard, ANicknameIsAStemOfTheFileFollowedByANumberBelow998) {
    test::DataFixture data;
    data.WriteAsset("NickNames.json", R"({"Names": ["Rivet", "Cinder"]})");
    for (std::uint64_t seed = 1; seed < 40; ++seed) {
        // A fixed seed makes a failing name repeatable.
        engine::Random::InitState(seed);
        const std::string name = PlayerCard::RandomNickname();
        // Falls back to the second stem without testing it; the assertion below then stops on a
        // name that has neither.
        const std::string stem = name.starts_with("Rivet") ? "Rivet" : "Cinder";
        ASSERT_TRUE(name.starts_with(stem)) << name;
        const std::string number = name.substr(stem.size());
        // Must stop the test here, because std::stoi throws on an empty string.
        ASSERT_FALSE(number.empty()) << name;
        EXPECT_EQ(number.find_first_not_of("0123456789"), std::string::npos) << name;
        EXPECT_LT(std::stoi(number), 998);
    }
    // Without usable names the game still names the player, and says why.
    test::DataFixture::RestartProcess();
    // Written after the restart, so that names loaded in the loop above do not hide the empty
    // list.
    data.WriteAsset("NickNames.json", R"({"Names": []})");
    test::LogCapture log;
    EXPECT_TRUE(PlayerCard::RandomNickname().starts_with("Player"));
    EXPECT_TRUE(log.HasError({"NickNames.json"})) << log.AllErrors();
}

TEST(PlayerCard, ATypedNameIsStoredAsPlainPrintableTextWithinTheLimit) {
    // Control characters are dropped, not replaced: the newline, tab and escape vanish from the
    // fourth entry and "[31m" stays as ordinary text. The alphabet is cut after P, its sixteenth
    // letter. The bytes C2 85 encode one control character, U+0085, and go together. A name with
    // nothing left is no name, not an empty one.
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {"Rivet42", "Rivet42"},
        {"  Rivet  ", "Rivet"},
        {"%s%n{0}{1}", "%s%n{0}{1}"},  // shown as written: never used as a format
        {"Ri\nvet\t\x1b[31m", "Rivet[31m"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "ABCDEFGHIJKLMNOP"},
        {"Ünïcødé naмe ok", "Ünïcødé naмe ok"},
        {"ééééééééééééééééééé", "éééééééééééééééé"},  // sixteen characters, not sixteen bytes
        {"bad\xff\xfe utf8", "bad utf8"},
        {"\xc2\x85next line", "next line"},
        {"", std::nullopt},
        {"   \n\t", std::nullopt},
    };
    for (const auto& [typed, stored] : cases)
        EXPECT_EQ(PlayerCard::SafePlayerName(typed), stored) << typed;
}

}  // namespace
}  // namespace vexmoor
