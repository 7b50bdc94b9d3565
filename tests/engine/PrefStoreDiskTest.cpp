// The preference store on a small disk of its own (a 1 MiB tmpfs the test
// mounts): the write-ahead log never takes the last free space, and values
// written while the disk is full are on it once space comes back.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>

#include "engine/PrefTestSupport.h"

namespace {

using engine::Prefs;
namespace fs = std::filesystem;

// A tmpfs of SIZE mounted on a fresh directory while in scope.
class SmallDisk {
public:
    explicit SmallDisk(const char* size) {
        const std::string options = std::string("size=") + size + ",mode=0700";
        const char* dir = dir_.path().c_str();
        if (::mount("tmpfs", dir, "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0) {
            mounted_ = true;
        } else {
            why_ = std::string("cannot mount a tmpfs (") + std::strerror(errno) +
                   "); the small-disk cases need to run as root";
        }
    }
    ~SmallDisk() {
        if (mounted_) ::umount2(dir_.path().c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return mounted_; }
    const std::string& why() const { return why_; }
    fs::path data() const { return dir_ / "data"; }
    fs::path filler() const { return dir_ / "filler"; }

    // Takes the free space but KEEP bytes (in filler), in ever smaller writes
    // until the disk refuses even one byte.
    void Fill(std::size_t keep) {
        const int fd = ::open(filler().c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        ASSERT_GE(fd, 0);
        const std::string block(64 * 1024, 'x');
        for (std::size_t chunk = block.size(); chunk > 0; chunk /= 2) {
            while (Free() >= keep + chunk + 4096 && ::write(fd, block.data(), chunk) > 0) {
            }
        }
        if (keep == 0) {
            while (::write(fd, "x", 1) == 1) {
            }
        }
        ::close(fd);
    }
    void Release() { fs::remove(filler()); }
    std::size_t Free() const { return fs::space(dir_.path()).available; }

private:
    preftest::TempDir dir_;
    bool mounted_ = false;
    std::string why_;
};

using Acked = std::map<std::string, Prefs::Stored>;

// Writes the way a run does: gold at every step, and now and then a player
// action of three keys in one transaction. With NEW_KEYS, every step also
// stores a new entry of 500 bytes, which the database can only take by
// growing. Adds what was acknowledged to ACKED.
void Play(Acked& acked, int from, int steps, bool newKeys = false) {
    for (int i = from; i < from + steps; ++i) {
        Prefs::SetInt("Gold", i);
        acked["Gold"] = i;
        if (newKeys) {
            const std::string key = "Note" + std::to_string(i);
            const std::string note(500, static_cast<char>('a' + i % 26));
            Prefs::SetString(key, note);
            acked[key] = note;
        }
        if (i % 50 == 0) {
            const Prefs::Transaction action;
            for (const char* key : {"coins", "UnlockLevelChase", "LastReward"}) {
                Prefs::SetInt(key, i);
                acked[key] = i;
            }
        }
    }
}

void ExpectOnDisk(const fs::path& dir, const Acked& acked) {
    Prefs::Close();
    Prefs::Open(dir.string());  // what the file holds, nothing from memory
    int wrong = 0;
    for (const auto& [key, value] : acked) wrong += Prefs::Get(key) != value;
    EXPECT_EQ(wrong, 0) << "of " << acked.size() << " acknowledged values";
    Prefs::Close();
}

int Lines(std::string_view start) {
    int n = 0;
    for (const auto& line : engine::log::Lines()) n += line.text.starts_with(start);
    return n;
}

TEST(PrefStoreDisk, ANearlyFullDiskTakesEveryWriteWithoutAnError) {
    SmallDisk disk("1m");
    if (!disk.mounted()) GTEST_SKIP() << disk.why();
    engine::log::Clear();
    ASSERT_EQ(Prefs::Open(disk.data().string()), Prefs::Opened::Saving);
    disk.Fill(600 * 1024);
    // Thousands of writes, far more log than the free space holds.
    Acked acked;
    Play(acked, 1, 5000);
    EXPECT_EQ(preftest::ErrorLines(), 0);
    EXPECT_GT(engine::prefs::LogTruncations(), 0u);
    ExpectOnDisk(disk.data(), acked);
}

TEST(PrefStoreDisk, WritesKeptWhileTheDiskIsFullAreSavedOnceThereIsSpace) {
    struct Case {
        const char* what;
        bool writeAfterFreeing;  // else closing the store saves them
    };
    for (const Case c : {Case{"by the next write", true}, Case{"when the store closes", false}}) {
        SCOPED_TRACE(c.what);
        SmallDisk disk("1m");
        if (!disk.mounted()) GTEST_SKIP() << disk.why();
        engine::log::Clear();
        ASSERT_EQ(Prefs::Open(disk.data().string()), Prefs::Opened::Saving);
        Acked acked;
        Play(acked, 1, 200);
        // Another program takes every byte: the log's own space still takes
        // the gold, but new entries need the database to grow.
        disk.Fill(0);
        Play(acked, 1000, 100, true);
        EXPECT_EQ(Lines("prefs: cannot save"), 1);
        EXPECT_EQ(Prefs::GetInt("Gold"), 1099);

        disk.Release();
        if (c.writeAfterFreeing) {
            Prefs::SetInt("Gold", 5000);
            acked["Gold"] = 5000;
        }
        Prefs::Close();
        EXPECT_EQ(Lines("prefs: saving works again"), 1);
        EXPECT_EQ(preftest::ErrorLines(), 1) << "something was lost";
        ExpectOnDisk(disk.data(), acked);
    }
}

}  // namespace
