#pragma once
// Random numbers for game code. Each world (so each run) starts from the
// same seed, so that a scripted run is the same every time.
#include "engine/Math.h"

namespace engine::Random {

// A number in 0..1.
float value();
// A number in LO..HI.
float Range(float lo, float hi);
// A point inside the sphere of radius 1 about the origin.
Vec3 insideUnitSphere();

}  // namespace engine::Random
