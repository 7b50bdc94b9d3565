// Cost of loading the menu scene (next to the level scene's) and of one
// frame of the menu with each of its main panels open.
#include <benchmark/benchmark.h>

#include "engine/Engine.h"
#include "frontend/ZKV_MainMenu.h"

using namespace engine;

namespace {

constexpr double kDt = 1.0 / 60.0;

// The load and the first frame, in which the scene's components start. The
// first iteration also reads and parses the file; later ones build from the
// parsed file, as every later visit of the game does.
void BM_SceneLoad(benchmark::State& state, const char* scene) {
    log::SetSink([](log::Level, std::string_view) {});
    Prefs::Close();
    World world;
    for (auto _ : state) {
        world.LoadNow(scene);
        world.Frame(kDt);
    }
    log::SetSink({});
}
BENCHMARK_CAPTURE(BM_SceneLoad, Menu, "ZKV_Menu1")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SceneLoad, Level, "Gameplay")->Unit(benchmark::kMillisecond);

// The first load of the menu in a run, file reading and parsing included
// (meaningful when it is the first benchmark of the run to load the menu:
// --benchmark_filter=MenuFirstLoad).
void BM_MenuFirstLoad(benchmark::State& state) {
    log::SetSink([](log::Level, std::string_view) {});
    Prefs::Close();
    World world;
    for (auto _ : state) {
        world.LoadNow("ZKV_Menu1");
        world.Frame(kDt);
    }
    log::SetSink({});
}
BENCHMARK(BM_MenuFirstLoad)->Iterations(1)->Unit(benchmark::kMillisecond);

// One menu frame with a panel open: 0 the first menu, 1 the creature store,
// 2 the coin shop, 3 the level selection, 4 the achievements.
void BM_MenuFrame(benchmark::State& state) {
    log::SetSink([](log::Level, std::string_view) {});
    Prefs::Close();
    World world;
    world.LoadNow("ZKV_Menu1");
    world.Frame(kDt);
    auto* menu = static_cast<ZKV_MainMenu*>(world.FindComponent(ZKV_MainMenu::StaticClass()));
    static const char* const kOpen[][2] = {{nullptr, nullptr},
                                           {"btnPlay", "mode1"},
                                           {"btnFreeCoins", nullptr},
                                           {"btnPlay", "mode1"},
                                           {"btnAchievement", nullptr}};
    const auto which = static_cast<std::size_t>(state.range(0));
    for (const char* name : kOpen[which])
        if (name && menu) menu->BtnClick(name);
    if (which == 3) {
        // The store's select button: on to the level selection.
        world.FindPath("/Canvas/StorePanel")->SetActive(false);
        world.FindPath("/Canvas/LevelSelection")->SetActive(true);
    }
    for (int i = 0; i < 3; ++i) world.Frame(kDt);
    for (auto _ : state) world.Frame(kDt);
    log::SetSink({});
}
BENCHMARK(BM_MenuFrame)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

}  // namespace
