// Cost of one physics step (one 0.02 s frame with exactly one fixed step):
// - kinematic movers walking back and forth through 500 trigger volumes, the
//   way people and cars follow waypoint routes, with an enter callback on
//   every volume;
// - 200 dynamic boxes falling onto the ground and settling (the scene is
//   dropped again every 150 steps, outside the timing).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"

namespace {

using namespace engine;

// Walks its object along `direction` and back, between `from` and `to`
// (coordinates along that direction), at `speed` metres per second.
class BenchWalker final : public Component {
    WF_COMPONENT(BenchWalker, Component)
public:
    Vec3 direction{1, 0, 0};
    float from = 0, to = 100, speed = 2;
    void FixedUpdate() override {
        const float along = glm::dot(transform().Position(), direction);
        if ((speed > 0 && along >= to) || (speed < 0 && along <= from)) speed = -speed;
        transform().Translate(direction * (speed * World::kFixedStep), Space::World);
    }
};
WF_REFLECT(BenchWalker) {}

// Counts the walkers passing through a volume, as a waypoint does.
class BenchGate final : public Component {
    WF_COMPONENT(BenchGate, Component)
public:
    static inline std::int64_t entered = 0;
    void OnTriggerEnter(const Collision&) override { ++entered; }
};
WF_REFLECT(BenchGate) {}

// Deterministic numbers in [0, 1).
struct Lcg {
    std::uint32_t s = 12345;
    float next() {
        s = s * 1664525u + 1013904223u;
        return static_cast<float>(s >> 8) / static_cast<float>(1u << 24);
    }
};

constexpr int kGateColumns = 25, kGateRows = 20;  // 500 volumes
constexpr float kSpacing = 8.0f;

std::unique_ptr<World> WalkersScene(int walkers) {
    auto world = std::make_unique<World>();
    for (int r = 0; r < kGateRows; ++r) {
        for (int c = 0; c < kGateColumns; ++c) {
            GameObject* gate = world->CreateObject("Gate");
            gate->transform.SetPosition(Vec3(c * kSpacing, 1, r * kSpacing));
            auto* box = gate->AddComponent<BoxCollider>();
            box->SetSize(Vec3(3, 2, 3));
            box->SetTrigger(true);
            gate->AddComponent<BenchGate>();
        }
    }
    Lcg rng;
    const float width = (kGateColumns - 1) * kSpacing, depth = (kGateRows - 1) * kSpacing;
    for (int i = 0; i < walkers; ++i) {
        const bool alongX = i % 2 == 0;
        // Lanes run through a row (or column) of volumes, a little off centre.
        const float lane =
            static_cast<float>(static_cast<int>(rng.next() * (alongX ? kGateRows : kGateColumns))) *
                kSpacing +
            (rng.next() - 0.5f) * 2.0f;
        const float start = rng.next() * (alongX ? width : depth);
        GameObject* w = world->CreateObject("Walker");
        w->transform.SetPosition(alongX ? Vec3(start, 0.9f, lane) : Vec3(lane, 0.9f, start));
        auto* capsule = w->AddComponent<CapsuleCollider>();
        capsule->SetRadius(0.3f);
        capsule->SetHeight(1.8f);
        w->AddComponent<Rigidbody>()->SetKinematic(true);
        auto* walker = w->AddComponent<BenchWalker>();
        walker->direction = alongX ? Vec3(1, 0, 0) : Vec3(0, 0, 1);
        walker->to = alongX ? width : depth;
        walker->speed = 1.5f + rng.next() * 3.0f;
    }
    for (int i = 0; i < 10; ++i) world->Frame(0.02);  // bodies built, pairs found
    return world;
}

void BM_WalkersThroughTriggers(benchmark::State& state) {
    auto world = WalkersScene(static_cast<int>(state.range(0)));
    BenchGate::entered = 0;
    for (auto _ : state) world->Frame(0.02);
    state.counters["enters/step"] = benchmark::Counter(static_cast<double>(BenchGate::entered) /
                                                       static_cast<double>(state.iterations()));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_WalkersThroughTriggers)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

std::unique_ptr<World> FallingBoxes() {
    auto world = std::make_unique<World>();
    GameObject* ground = world->CreateObject("Ground");
    ground->transform.SetPosition(Vec3(0, -0.5f, 0));
    ground->AddComponent<BoxCollider>()->SetSize(Vec3(60, 1, 60));
    Lcg rng;
    for (int i = 0; i < 200; ++i) {
        GameObject* box = world->CreateObject("Box" + std::to_string(i));
        const int layer = i / 50, cell = i % 50;
        box->transform.SetPosition(
            Vec3((cell % 10) * 1.1f - 5.0f, 1.0f + layer * 1.5f, (cell / 10) * 1.1f - 2.5f));
        box->transform.SetEulerAngles(Vec3(rng.next() * 30, rng.next() * 360, rng.next() * 30));
        box->AddComponent<BoxCollider>()->SetSize(Vec3(0.8f));
        box->AddComponent<Rigidbody>();
    }
    return world;
}

void BM_BoxesFallingOntoGround(benchmark::State& state) {
    constexpr int kStepsPerDrop = 150;
    auto world = FallingBoxes();
    int step = 0;
    for (auto _ : state) {
        if (step == kStepsPerDrop) {
            state.PauseTiming();
            world.reset();
            world = FallingBoxes();
            step = 0;
            state.ResumeTiming();
        }
        world->Frame(0.02);
        ++step;
    }
}
BENCHMARK(BM_BoxesFallingOntoGround)->Unit(benchmark::kMicrosecond);

}  // namespace
