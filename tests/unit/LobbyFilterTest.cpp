// The lobby's SQL-style filter: what it matches, and everything outside its small language refused.
#include <gtest/gtest.h>

#include "rooms/LobbyFilter.h"

namespace {

using rooms::FilterSlots;
using rooms::LobbyFilter;

// Slots that are not listed stay unset, which stands for a room that does not expose that property
// and differs from a value of 0.
FilterSlots Slots(std::initializer_list<std::pair<int, int>> values) {
    FilterSlots s;
    for (auto [slot, v] : values)
        s[static_cast<std::size_t>(slot)] = v;
    return s;
}

TEST(LobbyFilter, MatchesRoomsByTheirExposedProperties) {
    struct Case {
        const char* filter;
        FilterSlots slots;
        bool matches;
    };
    // In the precedence pair only C0 is set. Without brackets the true left side of OR is enough;
    // with them the result is true AND false. The smallest int is written as -2147483647 - 1
    // because 2147483648 does not fit an int before the minus is applied.
    const Case cases[] = {
        // The matchmaking windows: S = 3 (narrow 0..9), S = 33 (27..36) and the wide form.
        {"C0 > 0 AND C0 < 9", Slots({{0, 3}}), true},
        {"C0 > 0 AND C0 < 9", Slots({{0, 9}}), false},
        {"C0 > 27 AND C0 < 36", Slots({{0, 3}}), false},
        {"C0 > 0 AND C0 < 36", Slots({{0, 33}}), true},
        {"", Slots({}), true},
        {"   ", Slots({}), true},
        {"C0 = 5", Slots({{0, 5}}), true},
        {"C0 <> 5", Slots({{0, 5}}), false},
        {"C0 <= 5 AND C0 >= 5", Slots({{0, 5}}), true},
        {"c9 = -3", Slots({{9, -3}}), true},
        {"C0 = 1 OR C1 = 2 AND C2 = 3", Slots({{0, 1}}), true},  // AND binds tighter than OR
        {"(C0 = 1 OR C1 = 2) AND C2 = 3", Slots({{0, 1}}), false},
        {"NOT C0 = 1", Slots({{0, 2}}), true},
        {"not not C0 = 1", Slots({{0, 1}}), true},
        {"C0 < C1", Slots({{0, 1}, {1, 2}}), true},
        {"5 > C0", Slots({{0, 1}}), true},
        {"C0 = 1", Slots({}), false},  // a room without C0 matches no comparison
        {"C0 <> 1", Slots({}), false},
        {"NOT C0 = 1", Slots({}), true},
        {"C0 = -2147483648", Slots({{0, -2147483647 - 1}}), true},
    };
    for (const Case& c : cases) {
        auto parsed = LobbyFilter::Parse(c.filter);
        // Parse returns either a filter or a text with the reason. The std::get in the message is
        // evaluated only when the assertion fails; on success it would throw.
        ASSERT_TRUE(std::holds_alternative<LobbyFilter>(parsed))
            << c.filter << ": " << std::get<std::string>(parsed);
        EXPECT_EQ(std::get<LobbyFilter>(parsed).Matches(c.slots), c.matches) << c.filter;
    }
}

TEST(LobbyFilter, RefusesAnythingElse) {
    // Blanks are allowed by themselves, so only the length of 306 characters can cause the
    // refusal.
    const std::string tooLong = "C0 = 1" + std::string(300, ' ');
    std::string deep;
    for (int i = 0; i < 40; ++i)
        deep += "(";
    deep += "C0 = 1";
    for (int i = 0; i < 40; ++i)
        deep += ")";
    // Forty NOTs nest as deeply as forty brackets without using one, so the depth limit has to
    // count both.
    const std::string manyNots = [] {
        std::string s;
        for (int i = 0; i < 40; ++i)
            s += "NOT ";
        return s + "C0 = 1";
    }();
    // The integer rows sit one past each end of the int range. "ORC1" shows that a keyword must
    // end before a name starts, and the row ending in a newline that only plain blanks separate
    // words.
    const std::string refused[] = {
        "C10 = 1",
        "C = 1",
        "D0 = 1",
        "C0 == 1",
        "C0 != 1",
        "C0 = 'a'",
        "C0 = 1; DROP TABLE rooms",
        "C0 = 1 --",
        "C0 LIKE 1",
        "C0 = 1.5",
        "C0 = 2147483648",
        "C0 = -2147483649",
        "C0 = 99999999999999999999",
        "C0",
        "C0 =",
        "= 1",
        "(C0 = 1",
        "C0 = 1)",
        "C0 = 1 AND",
        "AND C0 = 1",
        "C0 = 1 ORC1 = 2",
        "C0 IN (1, 2)",
        "abs(C0) = 1",
        "C0 = 0x10",
        "C0 = 1 XOR C1 = 2",
        tooLong,
        deep,
        manyNots,
        "C0 = 1\n",
        "C0 = 1 AND C1",
    };
    for (const std::string& text : refused) {
        auto parsed = LobbyFilter::Parse(text);
        EXPECT_TRUE(std::holds_alternative<std::string>(parsed)) << "accepted: " << text;
    }
}

}  // namespace
