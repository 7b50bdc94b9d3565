// Cost of one frame (logic and physics, 1/60 s) of each shipped level under
// the autopilot, of each creature of the roster on one of its levels, and of
// crowds of route followers around a standing creature.
#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <stdlib.h>

#include <filesystem>

#include <chrono>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

#include "Autopilot.h"
#include "core/ZKV_GameData.h"
#include "engine/core/SceneBuilder.h"
#include "creatures/DinoSaurController.h"
#include "engine/Engine.h"
#include "engine/Platform.h"
#include "engine/Widgets.h"
#include "level/GameManager.h"
#include "level/LevelSession.h"
#include "world/MoveAiPointsScript.h"
#include "world/NextAiPointAssign.h"

using namespace engine;

namespace {

constexpr double kDt = 1.0 / 60.0;

void startLevel(World& world, int level) {
    LevelSession::Choose(level);
    world.LoadNow("Gameplay");
    world.Frame(kDt);
    if (GameManager* gm = GameManager::Instance.get()) gm->OkbtnClick();
}

bool levelOver(const GameManager* gm) {
    return !gm || (gm->levelcomplete_panel && gm->levelcomplete_panel->activeInHierarchy()) ||
           (gm->levelfail_panel && gm->levelfail_panel->activeInHierarchy());
}

// Each iteration is one frame of play; a level that ends is started again
// outside the timing.
void BM_Level(benchmark::State& state) {
    log::SetSink([](log::Level, std::string_view) {});
    Prefs::Close();
    World world;
    const int level = static_cast<int>(state.range(0));
    startLevel(world, level);
    Autopilot pilot;
    for (auto _ : state) {
        pilot.Steer(world);
        world.Frame(kDt);
        if (levelOver(GameManager::Instance.get())) {
            state.PauseTiming();
            startLevel(world, level);
            state.ResumeTiming();
        }
    }
    log::SetSink({});
}
BENCHMARK(BM_Level)->DenseRange(0, 20)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// Level 0 as the windowed client's benchmark plays it (bench/client): the
// saved game open, the creature turning on the spot so that the crowd walks
// round it. BETWEEN runs untimed before each timed frame (none: frames back
// to back).
template <typename Between>
void playTurning(benchmark::State& state, Between between) {
    log::SetSink([](log::Level, std::string_view) {});
    std::string data = (std::filesystem::temp_directory_path() / "wildfang-level-bench-XXXXXX").string();
    if (!mkdtemp(data.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    Prefs::Open(data);
    {
        World world;
        startLevel(world, 0);
        TouchControls::SetAxis("Horizontal", 0.5f);
        for (int i = 0; i < 60; ++i) world.Frame(kDt);
        for (auto _ : state) {
            between();
            world.Frame(kDt);
        }
        TouchControls::SetAxis("Horizontal", 0.0f);
    }
    Prefs::Close();
    std::filesystem::remove_all(data);
    log::SetSink({});
}

// Its frame back to back: what the window's game time is measured against.
void BM_LevelTurning(benchmark::State& state) {
    playTurning(state, [] {});
}
BENCHMARK(BM_LevelTurning)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// BM_LevelTurning's frame as a window at about 100 frames a second meets
// it: between two frames the thread sleeps 9 ms and 48 MB of other memory
// (what drawing goes through) pass through the caches, so the frame starts
// with the game's data and code cold. Only the frame is timed. Range 0 is
// the sleep in milliseconds (0: evicted, no sleep).
void BM_LevelTurningCold(benchmark::State& state) {
    const auto sleep = std::chrono::milliseconds(state.range(0));
    std::vector<unsigned char> other(48u << 20, 1);
    unsigned sum = 0;
    playTurning(state, [&] {
        state.PauseTiming();
        for (std::size_t i = 0; i < other.size(); i += 64) sum += other[i]++;
        if (sleep.count() > 0) std::this_thread::sleep_for(sleep);
        state.ResumeTiming();
    });
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_LevelTurningCold)->Arg(0)->Arg(9)->Unit(benchmark::kMillisecond)->Iterations(400)->UseRealTime();

// One creature (range 0, its roster index) on one level (range 1) under the
// autopilot: the crocodile on a beach level, the others in town.
void BM_CreatureLevel(benchmark::State& state) {
    log::SetSink([](log::Level, std::string_view) {});
    Prefs::Close();
    ZKV_GameData::Instance().SetCurrentGunIndex(static_cast<int>(state.range(0)));
    World world;
    const int level = static_cast<int>(state.range(1));
    startLevel(world, level);
    Autopilot pilot;
    for (auto _ : state) {
        pilot.Steer(world);
        world.Frame(kDt);
        if (levelOver(GameManager::Instance.get())) {
            state.PauseTiming();
            startLevel(world, level);
            state.ResumeTiming();
        }
    }
    ZKV_GameData::Instance().SetCurrentGunIndex(0);
    log::SetSink({});
}
BENCHMARK(BM_CreatureLevel)
    ->ArgNames({"creature", "level"})
    ->Args({0, 0})
    ->Args({1, 2})
    ->Args({2, 0})
    ->Args({3, 3})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

// Loading the level scene into a fresh world: its objects built, their
// fields set, and every component created and enabled. "First" reads and
// parses the file too, as the first load of a run does; later loads reuse
// the parsed file.
void BM_LoadLevelScene(benchmark::State& state) {
    log::SetSink([](log::Level, std::string_view) {});
    Prefs::Close();
    const bool first = state.range(0) != 0;
    std::size_t objects = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (first) SceneBuilder::ForgetFiles();
        auto world = std::make_unique<World>();
        state.ResumeTiming();
        if (!world->LoadNow("Gameplay")) state.SkipWithError("the level scene does not load");
        state.PauseTiming();
        objects = 0;
        world->ForEachObject([&](GameObject&) { return ++objects, true; });
        world.reset();
        state.ResumeTiming();
    }
    state.counters["objects"] = static_cast<double>(objects);
    log::SetSink({});
}
BENCHMARK(BM_LoadLevelScene)->ArgName("first")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// N people, each with its own looping route of 4 waypoints on an 8 m square
// (trigger spheres of radius 0.5), laid out on a grid 12 m apart, and one
// dinosaur standing still at the grid's centre.
void BuildCrowd(World& world, int n) {
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
    const float half = (side - 1) * 12.0f / 2.0f;

    GameObject* dino = world.CreateObject("Dino");
    dino->tag = "Player";
    dino->transform.SetPosition(Vec3(0, 0, 0));
    dino->AddComponent<DinoSaurController>();

    for (int i = 0; i < n; ++i) {
        Vec3 centre(-half + (i % side) * 12.0f, 0, -half + (i / side) * 12.0f);
        const Vec3 corner[4] = {centre + Vec3(-4, 0, -4), centre + Vec3(4, 0, -4), centre + Vec3(4, 0, 4),
                                centre + Vec3(-4, 0, 4)};
        NextAiPointAssign* pts[4];
        GameObject* route = world.CreateObject(fmt::format("Route{}", i));
        for (int k = 0; k < 4; ++k) {
            GameObject* p = world.CreateObject(fmt::format("P{}", k), &route->transform);
            p->tag = "AiPoint";
            p->transform.SetPosition(corner[k]);
            auto* s = p->AddComponent<SphereCollider>();
            s->SetRadius(0.5f);
            s->SetTrigger(true);
            pts[k] = p->AddComponent<NextAiPointAssign>();
        }
        for (int k = 0; k < 4; ++k) pts[k]->nextPoint = TransformRef(&pts[(k + 1) % 4]->transform());
        GameObject* person = world.CreateObject(fmt::format("Person{}", i));
        person->tag = "Human1";
        person->transform.SetPosition(corner[0]);
        auto* body = person->AddComponent<Rigidbody>();
        body->SetKinematic(true);
        body->SetUseGravity(false);
        auto* c = person->AddComponent<CapsuleCollider>();
        c->SetRadius(0.3f);
        c->SetHeight(1.8f);
        c->SetCenter(Vec3(0, 0.9f, 0));
        person->AddComponent<AudioSource>();
        person->AddComponent<MoveAiPointsScript>()->target = TransformRef(&pts[1]->transform());
    }
}

// The crowd walks in step: every person reaches a corner of its route, and
// leaves its broadphase bounds, in the same frames, once a lap of a side
// (about 7.3 m at 2 m/s, 219 frames). Those frames cost several times a
// plain one.
constexpr int kCrowdSideFrames = 219;

// One frame of a crowd walking its routes, timed over whole sides of the
// route, so that every size is timed over the same share of corners and
// plain walking (timing only the first second of a large crowd's walk, say,
// would miss its corners).
void BM_Crowd(benchmark::State& state) {
    log::SetSink([](log::Level, std::string_view) {});
    World world;
    const int n = static_cast<int>(state.range(0));
    BuildCrowd(world, n);
    // Two seconds of play first, so that what is timed is the crowd walking,
    // not its first steps.
    for (int i = 0; i < 120; ++i) world.Frame(kDt);
    while (state.KeepRunningBatch(kCrowdSideFrames))
        for (int i = 0; i < kCrowdSideFrames; ++i) world.Frame(kDt);
    state.SetComplexityN(n);
    state.counters["ns_per_walker"] = benchmark::Counter(static_cast<double>(state.iterations()) * n,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    log::SetSink({});
}
BENCHMARK(BM_Crowd)
    ->Name("Crowd")
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

// Setting a crowd up (its objects made and its first physics step, which
// builds the bodies and finds the pairs), then tearing it down with its
// world. The time is both; the counters split it.
void BM_CrowdSetUp(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    log::SetSink([](log::Level, std::string_view) {});
    const int n = static_cast<int>(state.range(0));
    double setUp = 0, tearDown = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        auto world = std::make_unique<World>();
        BuildCrowd(*world, n);
        world->Frame(0.02);
        const auto t1 = Clock::now();
        world.reset();
        const auto t2 = Clock::now();
        setUp += std::chrono::duration<double>(t1 - t0).count();
        tearDown += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(std::chrono::duration<double>(t2 - t0).count());
    }
    const auto runs = static_cast<double>(state.iterations());
    state.counters["setUp_ms"] = setUp / runs * 1e3;
    state.counters["tearDown_ms"] = tearDown / runs * 1e3;
    log::SetSink({});
}
BENCHMARK(BM_CrowdSetUp)
    ->Name("CrowdSetUp")
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
