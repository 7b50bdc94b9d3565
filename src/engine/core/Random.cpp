/*
 * Random numbers from one generator per world, reached through the current world. The seed is
 * fixed, so the same calls in the same order give the same numbers.
 */
#include "engine/Random.h"

#include <random>

#include "engine/World.h"

namespace engine {

namespace {

class RandomModule final : public WorldModule {
public:
    explicit RandomModule(World&) {}
    std::mt19937 engine{20261223u};
    static RandomModule& Get() { return World::Current().Module<RandomModule>(); }
};

}  // namespace

namespace Random {

float value() {
    return std::uniform_real_distribution<float>(0.0f, 1.0f)(RandomModule::Get().engine);
}

float Range(float lo, float hi) {
    return lo + (hi - lo) * value();
}

Vec3 insideUnitSphere() {
    // Rejection sampling: uniform over the ball's volume.
    for (;;) {
        Vec3 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        // About 52 percent of the cube's points pass, and each try uses three numbers, so the
        // count drawn varies.
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

}  // namespace Random

}  // namespace engine
