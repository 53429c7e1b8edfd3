#pragma once

namespace vexmoor {

class LevelEnd;

// The co-op victory and defeat card: one panel per player (this device's first) with the name, the stars
// as badges, the kills of each kind the stage sent and the score they make.
void ShowCoopScoreCard(LevelEnd& screen, bool cleared);

}  // namespace vexmoor
