// A writer killed with SIGKILL at random moments never loses an acknowledged
// write and never leaves a store that fails to open.
#include <gtest/gtest.h>

#include <random>

#include "engine/PrefTestSupport.h"

namespace {

TEST(PrefStoreCrash, KilledWriterKeepsEveryAcknowledgedWrite) {
    constexpr int kKills = 50;
    // A small threshold keeps the background checkpointer busy, so that kills
    // also land during checkpoints and log restarts.
    constexpr int kCheckpointFrames = 16;

    preftest::TempDir dir;
    std::mt19937 rng(std::random_device{}());
    std::uniform_int_distribution<int> delayMicros(0, 3000);
    std::uniform_int_distribution<int> acks(1, 300);

    std::int32_t floor = 0;  // the store must hold at least this
    for (int kill = 0; kill < kKills; ++kill) {
        preftest::KillMoment moment;
        if (kill % 2 == 0) {
            moment.after = std::chrono::microseconds(delayMicros(rng));
        } else {
            moment.acks = acks(rng);
        }
        const preftest::CrashRound round =
            preftest::KillWriterOnce(dir.path(), moment, kCheckpointFrames);
        SCOPED_TRACE("kill " + std::to_string(kill));

        ASSERT_EQ(round.openErrors, 0) << "the store did not open cleanly after a kill";
        ASSERT_EQ(round.integrity, "ok");
        if (round.lastAcked) floor = std::max(floor, *round.lastAcked);
        // At most the one write in flight when the kill came is there beyond
        // the last acknowledged one.
        ASSERT_GE(round.stored, floor);
        ASSERT_LE(round.stored, floor + 1);
        floor = round.stored;
    }
    EXPECT_GT(floor, 0) << "no writer ever got a write acknowledged";
}

}  // namespace
