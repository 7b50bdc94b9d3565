/*
 * Drives the preference store through its public calls and checks the results in memory, in the
 * file and in the log. There is one store per process: the fixture opens it on a temporary
 * directory before each test and closes it afterwards, and tests that need another directory open
 * the store there themselves. A reopen drops what is in memory, so reads after it show what the
 * file holds. Faults come from damaged bytes, file permissions and a file size limit, while
 * counters of commits, checkpoints and log frames show how the writes got to disk.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <optional>
#include <stdexcept>
#include <vector>

#include "engine/PrefTestSupport.h"

namespace {

using engine::Prefs;
namespace fs = std::filesystem;

// Equal as stored values; any NaN equals any NaN, and -0.0 differs from 0.0.
bool SameValue(const Prefs::Stored& a, const Prefs::Stored& b) {
    // Different types are never equal (the int 0 is not the float 0.0), and past this check
    // std::get<float>(b) cannot throw.
    if (a.index() != b.index()) return false;
    if (const auto* f = std::get_if<float>(&a)) {
        const float g = std::get<float>(b);
        // NaN compares unequal even to itself and -0.0 == 0.0 is true, so both need a test beyond
        // ==.
        if (std::isnan(*f) || std::isnan(g)) return std::isnan(*f) && std::isnan(g);
        return *f == g && std::signbit(*f) == std::signbit(g);
    }
    return a == b;
}

std::string Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const fs::path& file, std::string_view bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(bytes.data(), bytes.size());
}

// Leaves out the -wal and -shm files moved along with a database, so one damaged store gives one
// path. Sorted, as a directory is listed in no fixed order.
std::vector<fs::path> MovedAside(const fs::path& dir) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("prefs.sqlite.damaged-") && !name.ends_with("-wal") &&
            !name.ends_with("-shm")) {
            found.push_back(entry.path());
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

class PrefStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::log::Clear();
        Prefs::Open(dir.str());
    }
    // The threshold is a setting of the process, not of the fixture, so a test that lowers or
    // raises it would otherwise change the ones after it.
    void TearDown() override {
        Prefs::Close();
        engine::prefs::SetCheckpointThreshold(engine::prefs::kDefaultCheckpointFrames);
    }
    void Reopen() {
        Prefs::Close();
        Prefs::Open(dir.str());
    }
    fs::path File() const { return engine::prefs::DatabaseFile(dir.path()); }

    preftest::TempDir dir;
};

// --- Types ------------------------------------------------------------------

TEST_F(PrefStoreTest, ReadingAKeyStoredWithAnotherTypeGivesTheDefault) {
    Prefs::SetInt("int", 5);
    Prefs::SetFloat("float", 0.5f);
    Prefs::SetString("string", "text");
    // The first pass reads the values as they were set; the reopen at its end makes the second
    // read them back from the file, where the type has to be stored with the value.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "in memory" : "after a reopen");
        EXPECT_EQ(Prefs::GetInt("int", -1), 5);
        EXPECT_EQ(Prefs::GetFloat("int", -1.0f), -1.0f);
        EXPECT_EQ(Prefs::GetString("int", "def"), "def");
        EXPECT_EQ(Prefs::GetInt("float", -1), -1);
        EXPECT_EQ(Prefs::GetFloat("float", -1.0f), 0.5f);
        EXPECT_EQ(Prefs::GetString("float", "def"), "def");
        EXPECT_EQ(Prefs::GetInt("string", -1), -1);
        EXPECT_EQ(Prefs::GetFloat("string", -1.0f), -1.0f);
        EXPECT_EQ(Prefs::GetString("string", "def"), "text");
        Reopen();
    }
}

TEST_F(PrefStoreTest, AWriteReplacesValueAndType) {
    Prefs::SetInt("k", 5);
    Prefs::SetString("k", "five");
    Reopen();
    EXPECT_EQ(Prefs::GetInt("k", -1), -1);
    EXPECT_EQ(Prefs::GetString("k"), "five");
    ASSERT_TRUE(Prefs::Get("k").has_value());
    EXPECT_TRUE(std::holds_alternative<std::string>(*Prefs::Get("k")));
}

// --- Persistence ------------------------------------------------------------

TEST_F(PrefStoreTest, EveryKindOfValueSurvivesAReopen) {
    // The length is given because a constructor from the bare literal would stop at the first zero
    // byte.
    const std::string nul("a\0b", 3);
    // The last three entries test the key rather than the value: empty, containing SQL, and with a
    // zero byte inside. Each has to be found again under exactly the same bytes.
    const std::vector<std::pair<std::string, Prefs::Stored>> cases = {
        {"min", std::numeric_limits<std::int32_t>::min()},
        {"max", std::numeric_limits<std::int32_t>::max()},
        {"zero", 0},
        {"tenth", 0.1f},
        {"negative zero", -0.0f},
        {"infinity", std::numeric_limits<float>::infinity()},
        {"denormal", std::numeric_limits<float>::denorm_min()},
        {"nan", std::numeric_limits<float>::quiet_NaN()},
        {"empty string", std::string()},
        {"embedded nul", nul},
        {"not utf-8", std::string("\xff\xfe\x80")},
        {"long", std::string(200000, 'x')},
        {"", std::string("empty key")},
        {"'); DROP TABLE prefs; --", 1},
        {"is" + nul, 2},
    };
    for (const auto& [key, value] : cases) {
        std::visit(
            [&key = key](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, std::int32_t>) Prefs::SetInt(key, v);
                if constexpr (std::is_same_v<T, float>) Prefs::SetFloat(key, v);
                if constexpr (std::is_same_v<T, std::string>) Prefs::SetString(key, v);
            },
            value);
    }
    Reopen();
    for (const auto& [key, value] : cases) {
        SCOPED_TRACE("key '" + key + "'");
        const std::optional<Prefs::Stored> stored = Prefs::Get(key);
        ASSERT_TRUE(stored.has_value());
        EXPECT_TRUE(SameValue(*stored, value));
    }
    EXPECT_EQ(preftest::ErrorLines(), 0);
}

TEST_F(PrefStoreTest, ADeletedKeyStaysDeletedAfterAReopen) {
    Prefs::SetInt("gone", 1);
    Prefs::SetInt("kept", 2);
    Prefs::DeleteKey("gone");
    EXPECT_FALSE(Prefs::HasKey("gone"));
    Reopen();
    EXPECT_FALSE(Prefs::HasKey("gone"));
    EXPECT_EQ(Prefs::GetInt("kept"), 2);
}

TEST_F(PrefStoreTest, ValuesWrittenByAProcessAreThereWhenTheNextOneStarts) {
    // _exit ends the child inside the lambda, so nothing of the store is shut down; what was set
    // has to be in the file already. The return after it is not reached and only gives the lambda
    // its type.
    const std::string report = preftest::RunInChild([&] {
        Prefs::Open(dir.str());
        Prefs::SetInt("Gold", 1234);
        Prefs::SetString("LastRewardTime", "yesterday");
        ::_exit(0);  // no Close, no exit handlers
        return std::string();
    });
    ASSERT_EQ(report, "");
    const std::string second = preftest::RunInChild([&] {
        Prefs::Open(dir.str());
        if (Prefs::GetInt("Gold") != 1234) return std::string("Gold was not kept");
        if (Prefs::GetString("LastRewardTime") != "yesterday") return std::string("text not kept");
        return std::string();
    });
    EXPECT_EQ(second, "");
}

TEST_F(PrefStoreTest, BeforeOpenTheStoreKeepsValuesInMemoryOnly) {
    Prefs::Close();
    Prefs::SetInt("early", 3);
    EXPECT_EQ(Prefs::GetInt("early"), 3);
    EXPECT_FALSE(engine::prefs::IsPersistent());
    Prefs::Open(dir.str());
    EXPECT_TRUE(engine::prefs::IsPersistent());
    EXPECT_FALSE(Prefs::HasKey("early"));  // the store shows what its file holds
}

TEST_F(PrefStoreTest, AMissingDataDirectoryIsCreated) {
    const fs::path nested = dir / "a" / "b";
    // Neither a nor b exists yet. The store is opened here while the fixture's own is still open,
    // and the values go to the new directory.
    Prefs::Open(nested.string());
    Prefs::SetInt("Gold", 9);
    Prefs::Close();
    Prefs::Open(nested.string());
    EXPECT_EQ(Prefs::GetInt("Gold"), 9);
    EXPECT_TRUE(fs::exists(nested / "prefs.sqlite"));
}

// --- Damaged files ----------------------------------------------------------

// Writes a small valid store into DIR and returns the path of its file.
fs::path MakeStore(const preftest::TempDir& dir) {
    Prefs::Open(dir.str());
    // Enough entries to push the file past the 12288 bytes that CorruptTablePages asks for.
    for (int i = 0; i < 200; ++i) Prefs::SetString("key" + std::to_string(i), std::string(40, 'v'));
    Prefs::Close();
    return engine::prefs::DatabaseFile(dir.path());
}

// Overwrites bytes 4096 to 12287 and leaves the start of the file alone. The header therefore
// still names an SQLite database, and the damage shows only when the pages behind it are read.
void CorruptTablePages(const fs::path& file) {
    std::string bytes = Bytes(file);
    ASSERT_GT(bytes.size(), 3 * 4096u);
    for (std::size_t i = 4096; i < 3 * 4096; ++i) bytes[i] = static_cast<char>(0xA5);
    WriteBytes(file, bytes);
}

// The result is a valid SQLite file, so its structure alone does not give it away; only the tables
// in it differ from a store's.
void MakeForeignDatabase(const fs::path& file) {
    // Removed first, or sqlite3_open would open the existing store and add the table to it.
    fs::remove(file);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    sqlite3_exec(db,
                 "CREATE TABLE scores(name TEXT, points INT); INSERT INTO scores VALUES('a', 1)",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

TEST_F(PrefStoreTest, ADamagedFileIsMovedAsideAndTheGameStartsOnAFreshStore) {
    struct Damage {
        const char* what;
        std::function<void(const fs::path& file)> apply;
        bool withLog;  // also leave -wal and -shm files next to it
    };
    const std::vector<Damage> damages = {
        {"text that is not a database",
         [](const fs::path& f) { WriteBytes(f, "Gold=100\nthis is not a database\n"); }, false},
        {"a database header followed by garbage",
         [](const fs::path& f) {
             // The length of 16 keeps the zero byte that ends SQLite's header string; without it
             // the file would not begin with the full header string.
             WriteBytes(f, std::string("SQLite format 3\0", 16) + std::string(5000, '\x7f'));
         },
         true},
        {"overwritten table pages", CorruptTablePages, false},
        {"another program's database", MakeForeignDatabase, false},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.what);
        preftest::TempDir data;
        const fs::path file = MakeStore(data);
        damage.apply(file);
        if (damage.withLog) {
            WriteBytes(fs::path(file.string() + "-wal"), "log of the damaged file");
            WriteBytes(fs::path(file.string() + "-shm"), "index of that log");
        }
        // Taken after the damage and before Open, so the comparison below shows whether Open
        // changed the file while moving it.
        const std::string original = Bytes(file);

        engine::log::Clear();
        Prefs::Open(data.str());
        EXPECT_EQ(preftest::ErrorLines(), 1);
        const std::vector<fs::path> aside = MovedAside(data.path());
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_TRUE(Bytes(aside[0]) == original) << "the moved file was changed";
        EXPECT_NE(engine::log::Lines().back().text.find(aside[0].string()), std::string::npos)
            << "the error line names where the file went";
        if (damage.withLog) {
            EXPECT_TRUE(Bytes(aside[0].string() + "-wal") == "log of the damaged file")
                << "the log next to the damaged file was changed";
            // (Its index is SQLite's to rebuild from the log, and may be.)
            EXPECT_TRUE(fs::exists(aside[0].string() + "-shm")) << "the log's index stayed behind";
        }
        EXPECT_FALSE(Prefs::HasKey("key1"));
        EXPECT_TRUE(engine::prefs::IsPersistent());

        Prefs::SetInt("Gold", 5);
        Prefs::Close();
        engine::log::Clear();
        Prefs::Open(data.str());
        EXPECT_EQ(Prefs::GetInt("Gold"), 5);
        EXPECT_EQ(preftest::ErrorLines(), 0);
        Prefs::Close();
    }
}

TEST_F(PrefStoreTest, MovingAsideNeverReplacesAnEarlierMovedFile) {
    Prefs::Close();
    for (const char* content : {"first damaged file", "second damaged file"}) {
        WriteBytes(File(), content);
        Prefs::Open(dir.str());
        Prefs::Close();
    }
    const std::vector<fs::path> aside = MovedAside(dir.path());
    ASSERT_EQ(aside.size(), 2u);
    // Two files for two rounds show that the second move took a new name. The names need not sort
    // in the order of the moves, so the contents are compared sorted.
    std::vector<std::string> contents = {Bytes(aside[0]), Bytes(aside[1])};
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"first damaged file", "second damaged file"}));
}

// --- Write faults -----------------------------------------------------------

TEST_F(PrefStoreTest, AReadOnlyDataDirectoryShowsSavedValuesAndLogsOnce) {
    Prefs::SetInt("Gold", 7);
    Prefs::Close();
    ::chmod(File().c_str(), 0444);
    ::chmod(dir.path().c_str(), 0555);

    // Runs in a child because dropping root cannot be undone and would affect every later test.
    // The group is changed before the user, since an ordinary user may no longer change it.
    const std::string report = preftest::RunInChild([&]() -> std::string {
        // Root ignores permissions; run as an ordinary user instead.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) {
            return "cannot drop root privileges";
        }
        engine::log::Clear();
        Prefs::Open(dir.str());
        if (Prefs::GetInt("Gold") != 7) return "the saved value is not shown";
        for (int gold = 8; gold < 20; ++gold) Prefs::SetInt("Gold", gold);
        Prefs::SetString("LastRewardTime", "now");
        if (Prefs::GetInt("Gold") != 19) return "the value is not kept in memory";
        if (preftest::ErrorLines() != 1) {
            return std::to_string(preftest::ErrorLines()) + " error lines instead of one";
        }
        return "";
    });
    EXPECT_EQ(report, "");

    ::chmod(dir.path().c_str(), 0700);
    ::chmod(File().c_str(), 0644);
    Prefs::Open(dir.str());
    EXPECT_EQ(Prefs::GetInt("Gold"), 7) << "the file was changed";
}

// Makes every write to a file fail, as on a full disk, while in scope.
class FileWritesFail {
public:
    // A file may not grow past RLIMIT_FSIZE, so with a limit of 1 byte a write beyond the first
    // byte fails. The limit holds for the whole process, including the store's background thread.
    FileWritesFail() {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        // By default SIGXFSZ ends the process; ignored, it leaves the write to fail with an error
        // that the store can handle. It has to be ignored before the limit is set.
        previous_ = ::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        // Only the soft limit is lowered. The hard one stays, so the destructor can raise the
        // limit again without privileges.
        limit.rlim_cur = 1;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    // The reverse order of the constructor: the limit goes first, so that no write can meet it
    // with the signal back in force.
    ~FileWritesFail() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        ::signal(SIGXFSZ, previous_);
    }

private:
    rlimit saved_{};
    void (*previous_)(int) = nullptr;
};

TEST_F(PrefStoreTest, FailedWritesLogOnceKeepValuesAndAreSavedWhenWritingWorksAgain) {
    Prefs::SetInt("Gold", 1);
    Prefs::SetInt("old", 1);
    engine::log::Clear();
    {
        FileWritesFail full;
        for (int gold = 2; gold <= 10; ++gold) Prefs::SetInt("Gold", gold);
        Prefs::SetString("LastRewardTime", "today");
        Prefs::DeleteKey("old");
        EXPECT_EQ(Prefs::GetInt("Gold"), 10);
    }
    EXPECT_EQ(preftest::ErrorLines(), 1);

    Prefs::SetInt("coins", 3);  // writing works again: saves the kept changes too
    Reopen();
    EXPECT_EQ(Prefs::GetInt("Gold"), 10);
    EXPECT_EQ(Prefs::GetString("LastRewardTime"), "today");
    EXPECT_FALSE(Prefs::HasKey("old"));
    EXPECT_EQ(Prefs::GetInt("coins"), 3);
}

TEST_F(PrefStoreTest, ChangesStillUnsavedWhenTheStoreClosesAreTriedOnceMoreThenCounted) {
    struct Case {
        const char* what;
        bool writableAtClose;
        const char* line;  // the last line closing writes
        engine::log::Level level;
    };
    const Case cases[] = {
        {"the disk still refuses", false, "prefs: 3 changes of this run were not saved to ",
         engine::log::Level::Error},
        {"the disk takes them again", true,
         "prefs: saving works again; 3 changes kept in memory are now saved",
         engine::log::Level::Info},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        preftest::TempDir data;
        Prefs::Open(data.str());
        Prefs::SetInt("Gold", 1);
        std::optional<FileWritesFail> full;
        full.emplace();
        // Changes are counted by key: Gold is set and then deleted, which makes one, and with
        // LastRewardTime and coins that gives the 3 in the expected lines.
        Prefs::SetInt("Gold", 2);
        Prefs::SetString("LastRewardTime", "today");
        Prefs::DeleteKey("Gold");
        Prefs::SetInt("coins", 4);
        if (c.writableAtClose) full.reset();
        // Drops the error line of the first failed write, so that the one line left is what Close
        // itself logs.
        engine::log::Clear();
        Prefs::Close();
        full.reset();
        ASSERT_EQ(engine::log::Lines().size(), 1u);
        EXPECT_EQ(engine::log::Lines()[0].level, c.level);
        EXPECT_TRUE(engine::log::Lines()[0].text.starts_with(c.line))
            << engine::log::Lines()[0].text;

        Prefs::Open(data.str());
        // If the disk still refuses, the file keeps the Gold of 1 saved before the fault and has
        // no coins (0 is the default); otherwise the deletion and the 4 have been saved.
        EXPECT_EQ(Prefs::HasKey("Gold"), !c.writableAtClose);
        EXPECT_EQ(Prefs::GetInt("coins"), c.writableAtClose ? 4 : 0);
        EXPECT_EQ(Prefs::HasKey("LastRewardTime"), c.writableAtClose);
        Prefs::Close();
    }
}

// --- Background checkpoints -------------------------------------------------

TEST_F(PrefStoreTest, CommitsBelowTheLogLimitNeverCheckpointOnTheCallersThread) {
    engine::prefs::SetCheckpointThreshold(1 << 30);  // the background thread is never asked
    Reopen();
    // SQLite's own automatic checkpoint would have run at 1000 frames.
    for (int i = 0; i < 3000; ++i) Prefs::SetInt("Gold", i);
    // Each write is a commit of its own and adds at least one frame, so a log that nobody has
    // copied back holds 3000 or more.
    EXPECT_GE(engine::prefs::WalFrames(), 3000);
    EXPECT_EQ(engine::prefs::CheckpointsRun(), 0u);
    EXPECT_EQ(engine::prefs::TailCheckpointsRun(), 0u);
}

TEST_F(PrefStoreTest, AnUnbrokenStreamOfWritesKeepsTheLogWithinItsLimit) {
    constexpr int kThreshold = 64;  // the writer finishes from 128 frames, waits at 320
    engine::prefs::SetCheckpointThreshold(kThreshold);
    Reopen();
    int most = 0;
    int restarts = 0;
    int last = 0;
    for (int i = 1; i <= 4000; ++i) {
        Prefs::SetInt("Gold", i);
        const int frames = engine::prefs::WalFrames();
        most = std::max(most, frames);
        // Commits only add frames, so a count lower than the last one means that the log started
        // over in between.
        if (frames < last) ++restarts;
        last = frames;
    }
    // A commit whose restart met a background pass appends a few more.
    EXPECT_LE(most, 5 * kThreshold + 16);
    // With at least one frame per write and no more than 5 * 64 + 16 = 336 frames in a log, 4000
    // writes need at least 4000 / 336 = 11 restarts (rounded down).
    EXPECT_GE(restarts, 4000 / (5 * kThreshold + 16));
    EXPECT_GT(engine::prefs::TailCheckpointsRun(), 0u);
    const auto walBytes = fs::file_size(File().string() + "-wal");
    // Each frame is a 1024-byte page with a 24-byte header, after the log's own 32-byte header:
    // 336 * 1048 + 32 = 352160 bytes.
    EXPECT_LE(walBytes, (5u * kThreshold + 16u) * (1024u + 24u) + 32u);
    Reopen();
    EXPECT_EQ(Prefs::GetInt("Gold"), 4000);
}

TEST_F(PrefStoreTest, BackgroundCheckpointsLetTheLogStartOver) {
    constexpr int kThreshold = 32;
    engine::prefs::SetCheckpointThreshold(kThreshold);
    Reopen();
    // Past the threshold, but short of the writer's own limit (twice it).
    constexpr int kStream = kThreshold + kThreshold / 2;
    // 48 writes: past the threshold of 32, where the background thread is asked, and short of 64,
    // where the writer would finish the log itself.
    for (int i = 1; i <= kStream; ++i) Prefs::SetInt("Gold", i);

    // Once the checkpointer has copied the whole log in a pause of the
    // writes, the next commit starts the log over from the beginning.
    // (Each write stores a new value: rewriting the same one adds nothing.)
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int gold = kStream;  // the value stored last
    // The pause in each turn gives the checkpointer time to copy the log. The deadline turns a log
    // that never starts over into a failed check instead of an endless loop.
    while (engine::prefs::WalFrames() >= kThreshold &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // Goes 48, -1, -2, -3 and so on, so no write repeats the value before it.
        gold = gold > 0 ? -1 : gold - 1;
        Prefs::SetInt("Gold", gold);
    }
    EXPECT_LT(engine::prefs::WalFrames(), kThreshold);
    EXPECT_GT(engine::prefs::CheckpointsRun(), 0u);
    Reopen();
    EXPECT_EQ(Prefs::GetInt("Gold"), gold);
}

// --- Transactions -----------------------------------------------------------

// KEY's integer as another connection reads it from the file now, or
// nothing when the file holds no such entry.
std::optional<int> OnDisk(const fs::path& file, const char* key) {
    // A connection of its own sees only what has been committed, so this tells the file apart from
    // the store's memory. A failed open or prepare gives nothing too, the same as a missing entry.
    sqlite3* db = nullptr;
    std::optional<int> value;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &stmt, nullptr) ==
            SQLITE_OK) {
            sqlite3_bind_text(stmt, 1, key, -1, SQLITE_STATIC);
            if (sqlite3_step(stmt) == SQLITE_ROW) value = sqlite3_column_int(stmt, 0);
        }
        sqlite3_finalize(stmt);
    }
    // Also needed when the open failed, as SQLite usually hands back a handle even then.
    sqlite3_close(db);
    return value;
}

TEST_F(PrefStoreTest, ATransactionsWritesAreSeenAtOnceAndReachTheFileTogetherAtItsEnd) {
    Prefs::SetInt("Gold", 100);
    Prefs::SetInt("Ammo", 9);
    const std::uint64_t synced = engine::prefs::SyncedCommits();
    {
        const Prefs::Transaction purchase;
        Prefs::SetInt("Gold", 40);
        Prefs::DeleteKey("Ammo");
        {
            const Prefs::Transaction joined;  // joins the one already open
            Prefs::SetInt("Gold", Prefs::GetInt("Gold") - 10);
            Prefs::SetInt("currentGun", 2);
        }
        EXPECT_EQ(Prefs::GetInt("Gold"), 30);
        EXPECT_FALSE(Prefs::HasKey("Ammo"));
        // The joined scope has ended by now, but its end commits nothing: the file still shows the
        // state before the outer scope.
        EXPECT_EQ(OnDisk(File(), "Gold"), 100) << "a write reached the file before the end";
        EXPECT_EQ(OnDisk(File(), "currentGun"), std::nullopt);
        EXPECT_EQ(OnDisk(File(), "Ammo"), 9);
    }
    EXPECT_EQ(engine::prefs::SyncedCommits(), synced + 1) << "one synced commit for the whole";
    EXPECT_EQ(OnDisk(File(), "Gold"), 30);
    EXPECT_EQ(OnDisk(File(), "currentGun"), 2);
    EXPECT_EQ(OnDisk(File(), "Ammo"), std::nullopt);
    Prefs::SetInt("Gold", 31);  // a single write again goes out by itself
    EXPECT_EQ(OnDisk(File(), "Gold"), 31);
    EXPECT_EQ(engine::prefs::SyncedCommits(), synced + 1);
}

TEST_F(PrefStoreTest, ATransactionLeftByAnExceptionUndoesEveryWriteOfIt) {
    struct Case {
        const char* what;
        bool thrownInside;  // thrown in the joined scope and caught in the outer one
    };
    for (const Case c : {Case{"thrown out of the outer scope", false},
                         Case{"thrown out of a joined scope only", true}}) {
        SCOPED_TRACE(c.what);
        // Sets the same start for both rounds. coins is removed, so undoing its write has to
        // delete the key rather than restore a value.
        Prefs::SetInt("Gold", 100);
        Prefs::SetString("LastRewardTime", "yesterday");
        Prefs::DeleteKey("coins");
        try {
            const Prefs::Transaction claim;
            Prefs::SetInt("Gold", 200);
            Prefs::DeleteKey("LastRewardTime");
            try {
                const Prefs::Transaction joined;
                Prefs::SetInt("coins", 5);
                Prefs::SetInt("Gold", 300);
                throw std::runtime_error("no reward");
            } catch (const std::runtime_error&) {
                // Rethrown, the exception leaves the outer scope as well. Swallowed here, it lets
                // the outer scope end normally, and the writes of both scopes must still be undone
                // because the joined one failed.
                if (!c.thrownInside) throw;
            }
        } catch (const std::runtime_error&) {
        }
        EXPECT_EQ(Prefs::GetInt("Gold"), 100);
        EXPECT_EQ(Prefs::GetString("LastRewardTime"), "yesterday");
        EXPECT_FALSE(Prefs::HasKey("coins"));
        // First checked in memory, then in the file, as an undo in only one of the two would go
        // unseen until the next start.
        Reopen();
        EXPECT_EQ(Prefs::GetInt("Gold"), 100);
        EXPECT_EQ(Prefs::GetString("LastRewardTime"), "yesterday");
        EXPECT_FALSE(Prefs::HasKey("coins"));
    }
}

TEST_F(PrefStoreTest, ATransactionThatCannotBeSavedIsKeptAndSavedWithTheNextCommit) {
    Prefs::SetInt("Gold", 1);
    engine::log::Clear();
    {
        FileWritesFail full;
        // Declared after full and so destroyed before it: the commit at the end of the scope runs
        // while writes still fail.
        const Prefs::Transaction purchase;
        Prefs::SetInt("Gold", 2);
        Prefs::SetInt("currentGun", 3);
    }
    EXPECT_EQ(preftest::ErrorLines(), 1);
    EXPECT_EQ(Prefs::GetInt("Gold"), 2);
    EXPECT_EQ(OnDisk(File(), "Gold"), 1) << "half of it was saved";
    EXPECT_EQ(OnDisk(File(), "currentGun"), std::nullopt);
    Prefs::SetInt("coins", 4);
    EXPECT_EQ(OnDisk(File(), "Gold"), 2);
    EXPECT_EQ(OnDisk(File(), "currentGun"), 3);
    EXPECT_EQ(OnDisk(File(), "coins"), 4);
}

TEST_F(PrefStoreTest, ClosingTheStoreSavesTheWritesOfATransactionStillOpen) {
    {
        const Prefs::Transaction completion;
        Prefs::SetInt("Gold", 500);
        Prefs::SetInt("UnlockLevelChase", 2);
        // Close commits what the open scope has written so far. completion is destroyed only after
        // that, when there is no open store left for it.
        Prefs::Close();
        Prefs::SetInt("coins", 1);  // after closing: in memory only
    }
    Prefs::Open(dir.str());
    EXPECT_EQ(Prefs::GetInt("Gold"), 500);
    EXPECT_EQ(Prefs::GetInt("UnlockLevelChase"), 2);
    EXPECT_FALSE(Prefs::HasKey("coins"));
}

// --- Default data directory -------------------------------------------------

TEST(PrefStoreDataDir, DefaultDataDirFollowsXdgDataHomeThenHome) {
    struct Case {
        const char* xdg;  // nullptr: unset
        const char* expected;
    };
    // Only an absolute XDG_DATA_HOME counts; unset, empty and relative values all fall back to
    // HOME.
    const Case cases[] = {
        {"/data/xdg", "/data/xdg/wildfang"},
        {nullptr, "/home/player/.local/share/wildfang"},
        {"", "/home/player/.local/share/wildfang"},
        {"relative/dir", "/home/player/.local/share/wildfang"},
    };
    // Copied into strings at once, because the setenv calls below may invalidate the pointers
    // getenv returns.
    const char* savedXdg = std::getenv("XDG_DATA_HOME");
    const std::optional<std::string> xdgBefore =
        savedXdg ? std::optional<std::string>(savedXdg) : std::nullopt;
    const char* savedHome = std::getenv("HOME");
    const std::optional<std::string> homeBefore =
        savedHome ? std::optional<std::string>(savedHome) : std::nullopt;

    ::setenv("HOME", "/home/player", 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xdg ? c.xdg : "(unset)");
        if (c.xdg) {
            ::setenv("XDG_DATA_HOME", c.xdg, 1);
        } else {
            ::unsetenv("XDG_DATA_HOME");
        }
        EXPECT_EQ(Prefs::DefaultDataDir(), c.expected);
    }

    // Restored for the tests that run later; a variable that was unset is unset again instead of
    // left empty.
    if (xdgBefore)
        ::setenv("XDG_DATA_HOME", xdgBefore->c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
    if (homeBefore)
        ::setenv("HOME", homeBefore->c_str(), 1);
    else
        ::unsetenv("HOME");
}

}  // namespace
