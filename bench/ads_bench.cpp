// Cost of what the ad networks and the daily reward add to the menu: one
// event of network B reaching its receiver (found by name among the loaded
// objects), and a menu frame while the daily reward counts down.
#include <benchmark/benchmark.h>

#include "engine/Engine.h"

using namespace engine;

namespace {

constexpr double kDt = 1.0 / 60.0;

// The launch scene's glue started, then the menu: as a run has it.
void LoadMenuAfterLaunch(World& world) {
    world.LoadNow("ZKV_Launch");
    world.Frame(kDt);
    world.LoadNow("ZKV_Menu1");
    world.Frame(kDt);
}

void BM_NetworkBEvent(benchmark::State& state) {
    log::SetSink([](log::Level, std::string_view) {});
    Prefs::Close();
    World world;
    LoadMenuAfterLaunch(world);
    for (auto _ : state) ads::DeliverNetworkBEvent("VIDEOSTOPPED");
    log::SetSink({});
}
BENCHMARK(BM_NetworkBEvent)->Unit(benchmark::kMicrosecond);

// A menu frame with the daily reward's panel showing the time to the next
// reward (0), or a reward to claim (1).
void BM_MenuFrameWithDailyReward(benchmark::State& state) {
    log::SetSink([](log::Level, std::string_view) {});
    Prefs::Close();
    Prefs::DeleteKey("LastRewardTime");
    Prefs::DeleteKey("LastReward");
    World world;
    LoadMenuAfterLaunch(world);
    // Claimed just now: the panel counts down to the next reward.
    if (state.range(0) == 0) {
        GameObject* claim = world.FindPath("/Canvas/DailyRewardPanel/Dialog/btnDailyClaim");
        if (!claim || !claim->GetComponent<Button>() || !claim->GetComponent<Button>()->Click())
            state.SkipWithError("the daily reward's claim button does not claim");
    }
    for (int i = 0; i < 3; ++i) world.Frame(kDt);
    for (auto _ : state) world.Frame(kDt);
    log::SetSink({});
}
BENCHMARK(BM_MenuFrameWithDailyReward)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
