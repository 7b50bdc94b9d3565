// Cost of loading the menu scene and of one frame of the menu with each of
// its main panels open.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/SceneBuilder.h"
#include "engine/Engine.h"
#include "frontend/ZKV_MainMenu.h"

using namespace engine;

namespace {

constexpr double kDt = 1.0 / 60.0;

// Loading the menu scene into a fresh world, and its first frame, in which
// its screens start (the achievement rows are made then). "First" reads and
// parses the file too, as the first load of a run does; later loads reuse
// the parsed file. Next to the level scene's BM_LoadLevelScene.
void BM_LoadMenuScene(benchmark::State& state) {
    log::SetSink([](log::Level, std::string_view) {});
    Prefs::Close();
    const bool first = state.range(0) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (first) SceneBuilder::ForgetFiles();
        auto world = std::make_unique<World>();
        state.ResumeTiming();
        if (!world->LoadNow("ZKV_Menu1")) state.SkipWithError("the menu scene does not load");
        world->Frame(kDt);
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
    log::SetSink({});
}
BENCHMARK(BM_LoadMenuScene)->ArgName("first")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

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
