// The windowed client's frame time at 1280x720 on a town (level 0), a beach
// (level 2) and a harbour (level 4), under an Xvfb of its own (or the
// DISPLAY given) with Mesa's software OpenGL: one iteration is one whole
// turn of the window (events, the game's frame, drawing the scene and the
// widgets, the swap), with shadows off (quality 0) and on (quality 1 and
// 2). The creature turns on the spot, so that the camera swings round the
// level while the crowd walks.
//
// thread:1 runs the game's frame on the window's game thread (level 0 only).
// The counters: game_ms, the wall time of the game's frame (with the game
// thread, on it while the window draws the frame before); wait_ms, how long
// the window's thread then waited for it; draw_ms, the window's own work on
// the picture (preparing, drawing, swapping), without that wait.
//
//   build/release/wildfang_client_bench [--benchmark_min_time=10s]
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "client/XvfbServer.h"
#include "client/Window.h"
#include "level/LevelSession.h"
#include "engine/Engine.h"
#include "engine/Platform.h"

namespace {

void BM_ClientFrame(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    const int quality = static_cast<int>(state.range(1));
    const bool gameThread = state.range(2) != 0;
    std::string data = (std::filesystem::temp_directory_path() / "wildfang-client-bench-XXXXXX").string();
    if (!mkdtemp(data.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    engine::Prefs::Open(data);
    engine::client::WindowOptions o;
    o.scene = "Gameplay";
    o.width = 1280;
    o.height = 720;
    o.vsync = false;
    o.fixedDt = 1.0 / 60.0;
    o.gameThread = gameThread;
    o.clicks = {{"btnOk", 0}};
    engine::client::WindowHooks hooks;
    hooks.setup = [level, quality] {
        LevelSession::Choose(level);
        engine::QualitySettings::SetQualityLevel(quality);
        return std::vector<std::string>{};
    };
    std::string error;
    auto window = engine::client::Window::Open(o, hooks, error);
    if (!window) {
        state.SkipWithError(error.c_str());
        return;
    }
    // Turning on the spot: the camera swings round the whole level.
    engine::TouchControls::SetAxis("Horizontal", 0.5f);
    for (int i = 0; i < 60; ++i) window->Frame();

    double game = 0, draw = 0, wait = 0;
    long instances = 0, casters = 0;
    for (auto _ : state) {
        window->Frame();
        const auto s = window->Stats();
        game += s.gameMs;
        draw += s.drawMs;
        wait += s.waitMs;
        instances += s.instances;
        casters += s.shadowCasters;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["fps"] = benchmark::Counter(n, benchmark::Counter::kIsRate);
    state.counters["game_ms"] = game / n;
    state.counters["draw_ms"] = draw / n;
    state.counters["wait_ms"] = wait / n;
    state.counters["parts"] = static_cast<double>(instances) / n;
    state.counters["shadow_parts"] = static_cast<double>(casters) / n;
    state.counters["shadow_map"] = window->Stats().shadowMapSize;
    state.SetLabel(std::string(level == 0 ? "town" : level == 2 ? "beach" : "harbour") +
                   (quality == 0 ? ", shadows off" : ", shadows on") + (gameThread ? ", game thread" : ""));
    window.reset();
    engine::Prefs::Close();
    std::filesystem::remove_all(data);
}
BENCHMARK(BM_ClientFrame)
    ->ArgNames({"level", "quality", "thread"})
    ->ArgsProduct({{0, 2, 4}, {0, 1, 2}, {0}})
    ->Args({0, 0, 1})
    ->Args({0, 1, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(4.0);

}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    wildfang::testing::XvfbServer xvfb;
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        std::string error;
        if (!xvfb.Start(error)) {
            fprintf(stderr, "error: %s\n", error.c_str());
            return 2;
        }
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
