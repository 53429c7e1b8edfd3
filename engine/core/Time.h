#pragma once

namespace engine {

// Game time of the running engine. Scaled time stops at timeScale 0; real time never stops.
// The engine advances it once per frame; there is one running engine per process.
class Time {
public:
    static inline float timeScale = 1.0f;
    static constexpr float fixedDeltaTime = 0.02f;  // seconds of scaled time per physics step
    static constexpr float maximumDeltaTime =
        0.1f;  // a longer frame (a hitch, a breakpoint) is clipped to this

    static float deltaTime() {
        return inFixedStep_ ? fixedDeltaTime : deltaTime_;
    }  // scaled seconds this frame
    static float unscaledDeltaTime() { return unscaledDeltaTime_; }
    static double time() { return time_; }                  // scaled seconds since the engine started
    static double unscaledTime() { return unscaledTime_; }  // clipped real seconds since the engine started
    static double realtimeSinceStartup() { return realtime_; }
    static long frameCount() { return frameCount_; }
    static bool inFixedTimeStep() { return inFixedStep_; }

private:
    friend class Engine;
    static void Reset();
    static void BeginFrame(double realSecondsSinceLastFrame);
    static void BeginFixedStep();
    static void EndFixedStep();

    static inline float deltaTime_ = 0;
    static inline float unscaledDeltaTime_ = 0;
    static inline double time_ = 0;
    static inline double unscaledTime_ = 0;
    static inline double realtime_ = 0;
    static inline long frameCount_ = 0;
    static inline bool inFixedStep_ = false;
};

}  // namespace engine
