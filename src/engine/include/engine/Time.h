#pragma once
// Game time. Read from components during a frame.
#include <cstdint>

namespace engine::Time {

// Seconds of scaled time since the start (advanced at the start of each frame).
float time();
double timeAsDouble();
// Length of this frame in scaled seconds; inside a fixed step, the step.
float deltaTime();
float unscaledDeltaTime();
// Seconds of unscaled time since the start.
double unscaledTime();
float fixedDeltaTime();  // 0.02
float timeScale();
// Takes effect from the next frame.
void setTimeScale(float scale);
std::uint64_t frameCount();

}  // namespace engine::Time
