// Preference store benchmarks.
//
//   BM_DurableWrites* writes, each committed before it returns: writes/s
//                     (time spent in the writes), the latency percentiles,
//                     and the size the write-ahead log reached, as counters;
//                     100,000 in one unbroken stream, and 20,000 in bursts.
//                     Goals for the unbroken stream: wal_max_bytes under
//                     8 MB and p99.9_us under 2,000.
//   BM_PlayerActions  2,000 player actions of three writes each, each one
//                     transaction synced to the disk: actions/s and the
//                     latency percentiles of one action.
//   BM_Read*          reads, served from memory.
//   BM_CrashKills     kills a counting writer with SIGKILL at random moments
//                     and checks every reopen; 50 kills by default, set
//                     WILDFANG_CRASH_KILLS=1000 for a long run:
//                       WILDFANG_CRASH_KILLS=1000 wildfang_bench --benchmark_filter=Crash
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <thread>
#include <vector>

#include "../tests/engine/PrefTestSupport.h"
#include "core/ZKV_GameData.h"

namespace {

using engine::Prefs;
using Clock = std::chrono::steady_clock;

// The keys a level and the menus write most: balances, counters, progress.
constexpr std::string_view kIntKeys[] = {
    "Gold", "coins", "GetWatchVideo3", "UnlockLevelChase", "LastReward", "currentGun"};
constexpr std::string_view kFloatKeys[] = {"KillTen", "SoundVolume"};

void FillLikeASavedGame() {
    for (std::string_view key : kIntKeys) Prefs::SetInt(key, 1);
    for (std::string_view key : kFloatKeys) Prefs::SetFloat(key, 0.5f);
    for (int i = 0; i < 40; ++i) {
        Prefs::SetFloat("Achievement" + std::to_string(i), 0.0f);
        Prefs::SetInt("isAchievement" + std::to_string(i), 0);
    }
    Prefs::SetString("PurchasedItem", "AQAAAAA=");
}

double Percentile(const std::vector<double>& sorted, double p) {
    const auto index = static_cast<std::size_t>(p * static_cast<double>(sorted.size() - 1));
    return sorted[index];
}

// Times each of BURSTS × PER_BURST writes, pausing between bursts, and
// reports the rate, the latency percentiles and how often the log started over.
void MeasureWrites(benchmark::State& state, int bursts, int perBurst,
                   std::chrono::microseconds pause) {
    const int writes = bursts * perBurst;
    std::vector<double> micros;
    micros.reserve(writes);
    double busySeconds = 0;
    for (auto _ : state) {
        preftest::TempDir dir;
        Prefs::Open(dir.str());
        FillLikeASavedGame();
        micros.clear();
        int i = 0;
        int restarts = 0;
        int lastFrames = 0;
        int maxFrames = 0;
        std::uint64_t lastTails = 0;
        double tailMaxUs = 0;
        double tailSumUs = 0;
        for (int burst = 0; burst < bursts; ++burst) {
            if (burst > 0) std::this_thread::sleep_for(pause);
            for (int k = 0; k < perBurst; ++k, ++i) {
                const Clock::time_point before = Clock::now();
                if (i % 4 == 3) {
                    Prefs::SetFloat(kFloatKeys[i % 2], static_cast<float>(i));
                } else {
                    Prefs::SetInt(kIntKeys[i % 6], i);
                }
                const double us =
                    std::chrono::duration<double, std::micro>(Clock::now() - before).count();
                micros.push_back(us);
                // The writes that ran the log's tail checkpoint themselves.
                const std::uint64_t tails = engine::prefs::TailCheckpointsRun();
                if (tails != lastTails) {
                    tailMaxUs = std::max(tailMaxUs, us);
                    tailSumUs += us;
                    lastTails = tails;
                }
                const int frames = engine::prefs::WalFrames();
                if (frames < lastFrames) ++restarts;
                lastFrames = frames;
                maxFrames = std::max(maxFrames, frames);
            }
        }
        state.counters["log_restarts"] = restarts;
        state.counters["checkpoints"] = static_cast<double>(engine::prefs::CheckpointsRun());
        state.counters["tail_checkpoints"] =
            static_cast<double>(engine::prefs::TailCheckpointsRun());
        state.counters["wal_max_frames"] = maxFrames;
        state.counters["tail_max_us"] = tailMaxUs;
        state.counters["tail_mean_us"] =
            lastTails ? tailSumUs / static_cast<double>(lastTails) : 0.0;
        // The log file never shrinks while the store is open: its size now is
        // the most it held.
        std::error_code ec;
        const auto walBytes = std::filesystem::file_size(
            engine::prefs::DatabaseFile(dir.path()).string() + "-wal", ec);
        state.counters["wal_max_bytes"] = ec ? 0.0 : static_cast<double>(walBytes);
        Prefs::Close();
    }
    for (double us : micros) busySeconds += us / 1e6;
    std::sort(micros.begin(), micros.end());
    state.counters["writes_per_s"] = writes / busySeconds;
    state.counters["p50_us"] = Percentile(micros, 0.50);
    state.counters["p99_us"] = Percentile(micros, 0.99);
    state.counters["p99.9_us"] = Percentile(micros, 0.999);
    state.counters["max_us"] = micros.back();
}

// One unbroken stream of 100,000 writes: the worst case for the log, which
// the background thread never finds a pause to restart; the writer restarts
// it when it reaches its limit.
void BM_DurableWrites(benchmark::State& state) {
    MeasureWrites(state, 1, 100'000, std::chrono::microseconds(0));
}
BENCHMARK(BM_DurableWrites)->Iterations(1)->Unit(benchmark::kMillisecond);

// 20,000 writes in bursts of 100 with 10 ms between them, closer to play
// (which writes a handful of values at an event): the log is checkpointed
// in the pauses and starts over while the game runs.
void BM_DurableWritesInBursts(benchmark::State& state) {
    MeasureWrites(state, 200, 100, std::chrono::microseconds(10'000));
}
BENCHMARK(BM_DurableWritesInBursts)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_PlayerActions(benchmark::State& state) {
    constexpr int kActions = 2000;
    std::vector<double> micros;
    micros.reserve(kActions);
    for (auto _ : state) {
        preftest::TempDir dir;
        Prefs::Open(dir.str());
        FillLikeASavedGame();
        micros.clear();
        for (int i = 0; i < kActions; ++i) {
            const Clock::time_point before = Clock::now();
            {
                const Prefs::Transaction purchase;
                Prefs::SetInt("Gold", Prefs::GetInt("Gold") - 1);
                Prefs::SetInt("currentGun", i % 4);
                Prefs::SetString("PurchasedItem", i % 2 ? "AQAAAAA=" : "AgAAAAAB");
            }
            micros.push_back(
                std::chrono::duration<double, std::micro>(Clock::now() - before).count());
        }
        state.counters["synced_commits"] = static_cast<double>(engine::prefs::SyncedCommits());
        Prefs::Close();
    }
    double busySeconds = 0;
    for (double us : micros) busySeconds += us / 1e6;
    std::sort(micros.begin(), micros.end());
    state.counters["actions_per_s"] = kActions / busySeconds;
    state.counters["p50_us"] = Percentile(micros, 0.50);
    state.counters["p99_us"] = Percentile(micros, 0.99);
    state.counters["max_us"] = micros.back();
}
BENCHMARK(BM_PlayerActions)->Iterations(1)->Unit(benchmark::kMillisecond);

class OpenStore {
public:
    OpenStore() {
        Prefs::Open(dir_.str());
        FillLikeASavedGame();
    }
    ~OpenStore() { Prefs::Close(); }

private:
    preftest::TempDir dir_;
};

void BM_ReadInt(benchmark::State& state) {
    OpenStore store;
    for (auto _ : state) benchmark::DoNotOptimize(Prefs::GetInt("GetWatchVideo3"));
}
BENCHMARK(BM_ReadInt);

void BM_ReadGoldThroughGameData(benchmark::State& state) {
    OpenStore store;
    const ZKV_GameData& data = ZKV_GameData::Instance();
    for (auto _ : state) benchmark::DoNotOptimize(data.GetGold());
}
BENCHMARK(BM_ReadGoldThroughGameData);

void BM_ReadAbsentKey(benchmark::State& state) {
    OpenStore store;
    for (auto _ : state) benchmark::DoNotOptimize(Prefs::GetFloat("isNeverClaimed", 3.0f));
}
BENCHMARK(BM_ReadAbsentKey);

void BM_CrashKills(benchmark::State& state) {
    const char* env = std::getenv("WILDFANG_CRASH_KILLS");
    const int kills = env ? std::max(1, std::atoi(env)) : 50;
    for (auto _ : state) {
        preftest::TempDir dir;
        std::mt19937 rng(std::random_device{}());
        std::uniform_int_distribution<int> delayMicros(0, 3000);
        std::uniform_int_distribution<int> acks(1, 2000);
        std::int32_t floor = 0;
        int failures = 0;
        std::string first;
        for (int kill = 0; kill < kills; ++kill) {
            preftest::KillMoment moment;
            if (kill % 2 == 0) {
                moment.after = std::chrono::microseconds(delayMicros(rng));
            } else {
                moment.acks = acks(rng);
            }
            const preftest::CrashRound round = preftest::KillWriterOnce(dir.path(), moment, 64);
            if (round.lastAcked) floor = std::max(floor, *round.lastAcked);
            const bool ok = round.openErrors == 0 && round.integrity == "ok" &&
                            round.stored >= floor && round.stored <= floor + 1;
            if (!ok && failures++ == 0) {
                first = "kill " + std::to_string(kill) + ": stored " +
                        std::to_string(round.stored) + ", last acknowledged " +
                        std::to_string(floor) + ", integrity " + round.integrity;
            }
            floor = std::max(floor, round.stored);
        }
        state.counters["kills"] = kills;
        state.counters["failures"] = failures;
        state.counters["final_gold"] = floor;
        if (failures > 0) state.SkipWithError(first.c_str());
    }
}
BENCHMARK(BM_CrashKills)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
