// The preference database file itself, opened by two connections at the same
// moment as two copies of the game would: no turn-taking above it, only the
// file's own locks.
#include <gtest/gtest.h>

#include <latch>
#include <string>
#include <thread>

#include "engine/PrefTestSupport.h"
#include "engine/prefs/PrefDatabase.h"

namespace {

using engine::prefs::LoadResult;
using engine::prefs::OpenStatus;
using engine::prefs::PrefDatabase;

constexpr std::chrono::milliseconds kWait{5000};

TEST(PrefDatabase, TwoConnectionsCreatingOneNewFileTogetherBothOpenForWriting) {
    constexpr int kRounds = 20, kKeys = 20;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        preftest::TempDir dir;
        const std::filesystem::path file = dir / "prefs.sqlite";
        // Each thread writes only its own slot and the main thread reads them after both joins, so
        // no lock is needed.
        std::string reports[2];
        std::latch start(2);
        const auto copy = [&](int id) {
            PrefDatabase db;
            LoadResult loaded;
            // Both threads wait here until the other has arrived, so the two Open calls compete to
            // create the file. Without the latch the first thread could finish before the second
            // starts.
            start.arrive_and_wait();
            const auto result = db.Open(file, loaded, kWait);
            if (result.status != OpenStatus::Ready) {
                reports[id] = "open: " + result.reason;
                return;
            }
            for (int k = 0; k < kKeys; ++k) {
                // The id in the key keeps the two writers' keys apart. With 2 * 20 distinct keys,
                // a lost write shows up below as fewer than 40 loaded values.
                if (!db.Put("copy" + std::to_string(id) + "." + std::to_string(k), k)) {
                    reports[id] = "write " + std::to_string(k) + ": " + db.LastError();
                    return;
                }
            }
        };
        std::thread first(copy, 0), second(copy, 1);
        first.join();
        second.join();
        EXPECT_EQ(reports[0], "");
        EXPECT_EQ(reports[1], "");

        PrefDatabase db;
        LoadResult loaded;
        // A third connection, opened after both writers have closed, reads what really reached the
        // file.
        ASSERT_EQ(db.Open(file, loaded, kWait).status, OpenStatus::Ready);
        EXPECT_EQ(loaded.values.size(), 2u * kKeys);
        EXPECT_EQ(preftest::IntegrityCheck(file), "ok");
    }
}

}  // namespace
