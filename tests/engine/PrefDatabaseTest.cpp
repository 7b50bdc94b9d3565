// The preference database file itself: opened by two connections at the
// same moment as two copies of the game would (no turn-taking above it, only
// the file's own locks), and which of its writes wait for the disk.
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
    // Whether the two creations truly overlap is a matter of timing, so the race is run 20 times,
    // each on a new directory where the file does not exist yet.
    constexpr int kRounds = 20, kKeys = 20;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        preftest::TempDir dir;
        const std::filesystem::path file = dir / "prefs.sqlite";
        // One slot per thread, written only by its own thread and read after both joins, so no
        // lock is needed. An empty slot means that the open and every write went through.
        std::string reports[2];
        std::latch start(2);
        const auto copy = [&](int id) {
            PrefDatabase db;
            LoadResult loaded;
            // Both threads wait here with their objects already built, so that the two Open calls
            // start as close together as possible.
            start.arrive_and_wait();
            const auto result = db.Open(file, loaded, kWait);
            if (result.status != OpenStatus::Ready) {
                reports[id] = "open: " + result.reason;
                return;
            }
            for (int k = 0; k < kKeys; ++k) {
                // The id keeps the two sets of keys apart (copy0.0 to copy0.19, copy1.0 to
                // copy1.19), so neither thread overwrites an entry of the other.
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
        ASSERT_EQ(db.Open(file, loaded, kWait).status, OpenStatus::Ready);
        // 20 keys from each thread make 40; fewer would mean that a write reported as done is not
        // in the file.
        EXPECT_EQ(loaded.values.size(), 2u * kKeys);
        EXPECT_EQ(preftest::IntegrityCheck(file), "ok");
    }
}

}  // namespace

// ------------------------------------------------------------ syncs

// The system's file layer with every sync counted, made the default while
// it lives.
class CountingSyncs {
public:
    // Copies the default layer and changes only the name, the handle size, the data pointer and
    // xOpen. real_ has to be looked up before the copy is registered as default, or the lookup
    // would find this object itself. SQLite allocates szOsFile bytes for each open file, so the
    // size covers our File and the real handle behind it.
    CountingSyncs() {
        real_ = sqlite3_vfs_find(nullptr);
        vfs_ = *real_;
        vfs_.zName = "counting-syncs";
        vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
        vfs_.pAppData = this;
        vfs_.xOpen = &CountingSyncs::open;
        sqlite3_vfs_register(&vfs_, 1);
    }
    // Connections opened through this layer must be gone by now: their files point at methods_ and
    // owner in this object.
    ~CountingSyncs() {
        sqlite3_vfs_unregister(&vfs_);
        sqlite3_vfs_register(real_, 1);
    }
    int syncs() const { return syncs_; }

private:
    // SQLite only knows the sqlite3_file at the start of the block, so base has to stay the first
    // member for the casts between the two to hold.
    struct File {
        sqlite3_file base;
        CountingSyncs* owner;
        sqlite3_file* real;  // just after this one, in the same block
    };
    static sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

    static int open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
        auto* self = static_cast<CountingSyncs*>(vfs->pAppData);
        auto* file = reinterpret_cast<File*>(f);
        // SQLite calls xClose on a file whose pMethods is set even when xOpen failed. It stays
        // null until the real open has succeeded, so a failed open is never closed through the
        // forwards.
        file->base.pMethods = nullptr;
        file->owner = self;
        file->real = reinterpret_cast<sqlite3_file*>(file + 1);
        const int rc = self->real_->xOpen(self->real_, name, file->real, flags, outFlags);
        if (rc != SQLITE_OK || !file->real->pMethods) return rc;
        // Starting from a copy keeps the real iVersion, which tells SQLite how many of the methods
        // it may call. The one table serves every open file, since the forwards hold no state and
        // find their target through f.
        self->methods_ = *file->real->pMethods;
        self->methods_.xClose = [](sqlite3_file* f) { return real(f)->pMethods->xClose(real(f)); };
        self->methods_.xRead = [](sqlite3_file* f, void* b, int n, sqlite3_int64 at) {
            return real(f)->pMethods->xRead(real(f), b, n, at);
        };
        self->methods_.xWrite = [](sqlite3_file* f, const void* b, int n, sqlite3_int64 at) {
            return real(f)->pMethods->xWrite(real(f), b, n, at);
        };
        self->methods_.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) {
            return real(f)->pMethods->xTruncate(real(f), size);
        };
        self->methods_.xSync = [](sqlite3_file* f, int flags) {
            // Counted before the real call, so a sync that fails counts as well.
            ++reinterpret_cast<File*>(f)->owner->syncs_;
            return real(f)->pMethods->xSync(real(f), flags);
        };
        self->methods_.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) {
            return real(f)->pMethods->xFileSize(real(f), size);
        };
        self->methods_.xLock = [](sqlite3_file* f, int level) { return real(f)->pMethods->xLock(real(f), level); };
        self->methods_.xUnlock = [](sqlite3_file* f, int level) { return real(f)->pMethods->xUnlock(real(f), level); };
        self->methods_.xCheckReservedLock = [](sqlite3_file* f, int* out) {
            return real(f)->pMethods->xCheckReservedLock(real(f), out);
        };
        self->methods_.xFileControl = [](sqlite3_file* f, int op, void* arg) {
            return real(f)->pMethods->xFileControl(real(f), op, arg);
        };
        self->methods_.xSectorSize = [](sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); };
        self->methods_.xDeviceCharacteristics = [](sqlite3_file* f) {
            return real(f)->pMethods->xDeviceCharacteristics(real(f));
        };
        self->methods_.xShmMap = [](sqlite3_file* f, int region, int size, int extend, void volatile** out) {
            return real(f)->pMethods->xShmMap(real(f), region, size, extend, out);
        };
        self->methods_.xShmLock = [](sqlite3_file* f, int offset, int n, int flags) {
            return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
        };
        self->methods_.xShmBarrier = [](sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); };
        self->methods_.xShmUnmap = [](sqlite3_file* f, int remove) {
            return real(f)->pMethods->xShmUnmap(real(f), remove);
        };
        self->methods_.xFetch = [](sqlite3_file* f, sqlite3_int64 at, int n, void** out) {
            return real(f)->pMethods->xFetch(real(f), at, n, out);
        };
        self->methods_.xUnfetch = [](sqlite3_file* f, sqlite3_int64 at, void* p) {
            return real(f)->pMethods->xUnfetch(real(f), at, p);
        };
        file->base.pMethods = &self->methods_;
        return rc;
    }

    sqlite3_vfs* real_ = nullptr;
    sqlite3_vfs vfs_{};
    sqlite3_io_methods methods_{};
    int syncs_ = 0;
};

// Nothing in a new file is acknowledged to anyone, so making it waits for
// no sync; a write made synced (a player's action) is synced before it
// returns, and everything written is there on the next open.
TEST(PrefDatabase, ANewFileIsMadeWithoutSyncsAndSyncedWritesAreSyncedBeforeTheyReturn) {
    preftest::TempDir dir;
    const std::filesystem::path file = dir / "prefs.sqlite";
    // Declared before the databases: it has to be the default layer when they open and is
    // destroyed after them.
    CountingSyncs counted;
    {
        PrefDatabase db;
        LoadResult loaded;
        ASSERT_EQ(db.Open(file, loaded, kWait).status, OpenStatus::Ready);
        EXPECT_EQ(counted.syncs(), 0);
        EXPECT_TRUE(db.Put("played", 1));
        ASSERT_TRUE(db.SetSynced(true));
        // Read after the first Put and the switch, so that a sync made by either is not taken for
        // one of the transaction.
        const int before = counted.syncs();
        ASSERT_TRUE(db.Begin());
        EXPECT_TRUE(db.Put("gold", 500));
        EXPECT_TRUE(db.Put("owned", std::string("dino2")));
        ASSERT_TRUE(db.Commit());
        EXPECT_GT(counted.syncs(), before);
    }
    // Read once the first connection is destroyed, so that syncs made while it closes are already
    // included.
    const int closed = counted.syncs();
    PrefDatabase db;
    LoadResult loaded;
    ASSERT_EQ(db.Open(file, loaded, kWait).status, OpenStatus::Ready);
    EXPECT_EQ(counted.syncs(), closed);  // reopening writes nothing either
    // played, gold and owned: the write made before SetSynced is there too.
    EXPECT_EQ(loaded.values.size(), 3u);
    EXPECT_EQ(std::get<std::int32_t>(loaded.values.at("gold")), 500);
    db.Close();
    EXPECT_EQ(preftest::IntegrityCheck(file), "ok");
}
