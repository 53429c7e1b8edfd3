#pragma once

namespace engine {

// Shapes of progress over a tween's time. Every curve maps 0 to 0 and 1 to 1; the Back and Elastic
// curves overshoot in between.
enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InBack,
    OutBack,
    OutBounce,
    InOutSine,
    OutElastic,
};

// Eased progress for linear progress t; t is clamped to [0, 1] and the ends are exact.
float Evaluate(Ease ease, float t);

}  // namespace engine
