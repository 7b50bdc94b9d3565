// Cost of the frame loop: empty component updates and timed routines.
#include <benchmark/benchmark.h>

#include "engine/Engine.h"

using namespace engine;

namespace {

class EmptyUpdate final : public Component {
    WF_COMPONENT(EmptyUpdate, Component)
public:
    void Update() override {}
};
WF_REFLECT(EmptyUpdate) {}

class Sleeper final : public Component {
    WF_COMPONENT(Sleeper, Component)
public:
    // Waits `period` frames of 1 s each, forever.
    Routine Loop(double period) {
        for (;;) co_await Wait(period);
    }
};
WF_REFLECT(Sleeper) {}

void BM_FrameWithEmptyUpdates(benchmark::State& state) {
    World world;
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) world.CreateObject("O")->AddComponent<EmptyUpdate>();
    world.Frame(1.0 / 60);
    for (auto _ : state) world.Frame(1.0 / 60);
    state.counters["ns_per_update"] =
        benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["ns_per_update"] = benchmark::Counter(static_cast<double>(state.iterations()) * n,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameWithEmptyUpdates)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// 10,000 routines wait; with frames of 1 s and periods spread over 1..10 s,
// 1,000 of them come due and resume in every frame.
void BM_FrameWithRoutines(benchmark::State& state) {
    World world;
    auto* owner = world.CreateObject("O")->AddComponent<Sleeper>();
    const int waiting = 10000;
    for (int i = 0; i < waiting; ++i) {
        // Start them spread over ten frames so that each frame 1,000 are due.
        owner->StartRoutine(owner->Loop(10.0));
        if (i % 1000 == 999) world.Frame(1.0);
    }
    for (auto _ : state) world.Frame(1.0);
    state.counters["ns_per_resume"] = benchmark::Counter(static_cast<double>(state.iterations()) * 1000,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameWithRoutines)->Unit(benchmark::kMicrosecond);

}  // namespace
