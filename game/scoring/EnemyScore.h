#pragma once
#include <functional>

namespace vexmoor {

class Health;

// What a destroyed enemy tank is worth and where it is booked: its kind's kill counter on the director,
// its coins straight into the player's profile, the stage's kill streak and stars, and the stage score.
struct EnemyScore {
    // Star thresholds, as shares of the stage's roster that the current streak must exceed.
    static constexpr float kOneStar = 0.2f, kTwoStars = 0.3f, kThreeStars = 0.4f;

    // Co-op: the kill credit sent to every player ("RPC_UpdateEnemyCount"); the co-op layer fills it.
    [[nodiscard]] static std::function<void(Health&)>& RPC_UpdateEnemyCount();

    // Books one destroyed enemy. A tank the grenade doomed, one that strayed off the field, or any kill
    // while the match's grenade flag is up books nothing. Returns the floating label's value (0 for none).
    static int Book(Health& health);

    // The stars after a kill: each threshold the streak exceeds overwrites the last; none keeps `stars`.
    static int StarsForStreak(int streak, int totalTanks, int stars);
};

}  // namespace vexmoor
