// The preference store: an in-memory map that answers every read, mirrored
// into an SQLite file that every write reaches before it returns.
//
// Writes: the map is updated first, then the change is committed to the
// database (one small WAL transaction, tens of microseconds). If the commit
// fails (full disk, file-size limit, a lock held too long), the value stays
// in the map for the run, the key is remembered as unsaved, one error line
// is logged, and each later change tries to save the unsaved keys together
// with itself. Closing tries once more and counts what is still unsaved in
// an error line; so does a run whose file could not be opened for writing.
//
// The write-ahead log stays small: a background thread checkpoints it (see
// PrefCheckpointer.h) and it starts over in the next pause of the writes. An
// unbroken stream of writes has no such pause. There, past the checkpoint
// threshold, the writer checkpoints the rest itself right after a commit,
// as soon as a background pass has left little of the log to copy and sync
// (about a millisecond), or else once the log holds twice the threshold
// and no background pass is running; its next commit starts the log over.
// Only at five times the threshold does it wait for a pass that is running
// (a pass slowed down by a busy disk). The commit itself is complete before
// any of this. With the default threshold the log file stays under 6 MiB
// however the writes come.
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>
#include <system_error>

#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/prefs/PrefCheckpointer.h"
#include "engine/prefs/PrefDatabase.h"
#include "engine/prefs/PrefStoreInternal.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

int gCheckpointThreshold = prefs::kDefaultCheckpointFrames;
std::chrono::milliseconds gOpenWait = prefs::kDefaultOpenWait;

// A write past the process's file-size limit raises SIGXFSZ, whose default
// action ends the process at once, without a word. Ignored, the write fails
// with EFBIG instead, which the store handles as it handles a full disk. A
// handler the program installed itself is left alone.
void ignoreFileSizeSignal() {
    struct sigaction current {};
    if (::sigaction(SIGXFSZ, nullptr, &current) != 0) return;
    if ((current.sa_flags & SA_SIGINFO) == 0 && current.sa_handler == SIG_DFL) {
        ::signal(SIGXFSZ, SIG_IGN);
    }
}

// Copies of the game opening one data directory at the same moment take
// turns while they open the store: the one that comes second finds the file
// the first created, or moved aside and replaced, instead of judging it in
// the middle, and never moves aside a file another copy has just started
// on. Copies already running are not held up: only opening takes a turn.
// A turn not given within WAIT (a copy stuck while opening), or a directory
// that cannot be locked (some network file systems), goes without: the
// file's own locks still keep every write whole.
class OpenTurn {
public:
    OpenTurn(const fs::path& dir, std::chrono::milliseconds wait) {
        fd_ = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd_ < 0) return;
        const auto deadline = std::chrono::steady_clock::now() + wait;
        while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
            if ((errno != EWOULDBLOCK && errno != EINTR) ||
                std::chrono::steady_clock::now() >= deadline) {
                break;
            }
            ::usleep(1000);
        }
    }
    ~OpenTurn() {
        if (fd_ >= 0) ::close(fd_);  // which ends the turn
    }
    OpenTurn(const OpenTurn&) = delete;
    OpenTurn& operator=(const OpenTurn&) = delete;

private:
    int fd_ = -1;
};

// "5 s", "0.2 s".
std::string fmtSeconds(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%g s", seconds);
    return text;
}

std::string changes(std::size_t n) {
    return std::to_string(n) + (n == 1 ? " change" : " changes");
}

class Store {
public:
    Store() = default;
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;
    // Quietly: the log may be gone by the time statics are destroyed.
    ~Store() {
        checkpointer_.Stop();
        database_.Close();
    }

    Prefs::Opened Open(const fs::path& dir);
    void Close();
    void Write(std::string_view key, Prefs::Stored value);
    void Erase(std::string_view key);

    const Prefs::Stored* Find(std::string_view key) const {
        const auto it = values_.find(key);
        return it == values_.end() ? nullptr : &it->second;
    }
    const prefs::ValueMap& Values() const { return values_; }

    bool IsPersistent() const { return database_.IsOpen(); }
    int WalFrames() const { return walFrames_; }
    std::uint64_t CheckpointsRun() const { return checkpointer_.Completed(); }
    std::uint64_t TailCheckpointsRun() const { return tailCheckpoints_; }

private:
    Prefs::Opened OpenDatabase(prefs::LoadResult& loaded);
    void KeepInMemory(const std::string& why, std::optional<prefs::LoadResult> loaded);
    void Persist(const std::string& key, const Prefs::Stored* value);
    bool PersistOne(const std::string& key, const Prefs::Stored* value);
    bool FlushUnsaved();
    void AfterCommit();

    prefs::ValueMap values_;
    prefs::PrefDatabase database_;
    prefs::PrefCheckpointer checkpointer_;
    fs::path file_;  // empty before Open and after Close
    int walFrames_ = 0;
    // The log's limit, in frames: from finishAt_ on, the writer checkpoints
    // after a commit when no background pass is running; from hardAt_ on, it
    // waits for one that is. nextFinishAt_ backs off after a checkpoint that
    // could not copy the whole log (another program reading the file).
    int threshold_ = INT_MAX;
    int finishAt_ = INT_MAX;
    int hardAt_ = INT_MAX;
    int nextFinishAt_ = INT_MAX;
    std::uint64_t tailCheckpoints_ = 0;
    int lastFrames_ = 0;
    std::uint64_t passesAtRestart_ = 0;  // background passes before this log began
    // Keys whose current value (or absence) has not reached the file; in a
    // run kept in memory only, every key changed.
    std::set<std::string, std::less<>> unsaved_;
    bool failureLogged_ = false;
};

Store& store() {
    static Store instance;
    return instance;
}

Prefs::Opened Store::Open(const fs::path& dir) {
    Close();
    values_.clear();
    unsaved_.clear();
    failureLogged_ = false;
    walFrames_ = 0;
    file_ = prefs::DatabaseFile(dir);
    ignoreFileSizeSignal();

    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec && !fs::is_directory(dir)) {
        failureLogged_ = true;
        log::Error("prefs: cannot create the data directory " + dir.string() + " (" + ec.message() +
                   "); this run keeps preferences in memory only");
        return Prefs::Opened::MemoryOnly;
    }

    prefs::LoadResult loaded;
    {
        const OpenTurn turn(dir, gOpenWait);
        if (const Prefs::Opened opened = OpenDatabase(loaded); opened != Prefs::Opened::Saving) {
            return opened;
        }
    }
    values_ = std::move(loaded.values);
    if (loaded.skippedRows > 0) {
        log::Error("prefs: " + std::to_string(loaded.skippedRows) + " entries of " +
                   file_.string() + " hold no readable value and are ignored");
    }
    database_.SetWalHook([this](int frames) {
        walFrames_ = frames;
        checkpointer_.OnCommit(frames);
    });
    checkpointer_.SetThreshold(gCheckpointThreshold);
    checkpointer_.Start(file_);
    const auto times = [](int frames, int k) {
        return static_cast<int>(std::min<long long>(INT_MAX, static_cast<long long>(frames) * k));
    };
    threshold_ = gCheckpointThreshold;
    finishAt_ = times(gCheckpointThreshold, 2);
    hardAt_ = times(gCheckpointThreshold, 5);
    nextFinishAt_ = finishAt_;
    tailCheckpoints_ = 0;
    lastFrames_ = 0;
    passesAtRestart_ = 0;
    return Prefs::Opened::Saving;
}

// Opens the file for writing; on a damaged file, moves it aside and starts a
// fresh one. Anything but Saving leaves the store in memory only.
Prefs::Opened Store::OpenDatabase(prefs::LoadResult& loaded) {
    prefs::OpenResult result = database_.Open(file_, loaded, gOpenWait);
    if (result.status == prefs::OpenStatus::Damaged) {
        const std::string damage = file_.string() + " is damaged (" + result.reason + ")";
        std::string moveError;
        const std::optional<fs::path> moved = prefs::MoveAside(file_, moveError);
        if (!moved) {
            KeepInMemory(damage + " and cannot be moved aside (" + moveError + ")", std::nullopt);
            return Prefs::Opened::MemoryOnly;
        }
        loaded = {};
        result = database_.Open(file_, loaded, gOpenWait);
        if (result.status != prefs::OpenStatus::Ready) {
            KeepInMemory(damage + "; moved it to " + moved->string() +
                             ", but cannot create a fresh store (" + result.reason + ")",
                         std::nullopt);
            return result.status == prefs::OpenStatus::Busy ? Prefs::Opened::InUse
                                                            : Prefs::Opened::MemoryOnly;
        }
        log::Error("prefs: " + damage + "; moved it to " + moved->string() +
                   " and started with fresh preferences");
        return Prefs::Opened::Saving;
    }
    if (result.status == prefs::OpenStatus::Busy) {
        // Reading it now could meet a change half made: nothing is loaded.
        const auto seconds = std::chrono::duration<double>(gOpenWait).count();
        KeepInMemory(file_.string() + " is in use by another program: it stayed locked for " +
                         fmtSeconds(seconds) + " (" + result.reason + ")",
                     std::nullopt);
        return Prefs::Opened::InUse;
    }
    if (result.status == prefs::OpenStatus::Unavailable) {
        KeepInMemory("cannot write to " + file_.string() + " (" + result.reason + ")",
                     prefs::LoadReadOnly(file_));
        return Prefs::Opened::MemoryOnly;
    }
    return Prefs::Opened::Saving;
}

void Store::KeepInMemory(const std::string& why, std::optional<prefs::LoadResult> loaded) {
    database_.Close();
    values_ = loaded ? std::move(loaded->values) : prefs::ValueMap{};
    failureLogged_ = true;
    log::Error("prefs: " + why + (loaded ? "; saved values were loaded, but" : ";") +
               " changes this run are kept in memory only");
}

void Store::Close() {
    checkpointer_.Stop();
    if (database_.IsOpen() && !unsaved_.empty() && FlushUnsaved()) {
        log::Info("prefs: saving works again; " + changes(unsaved_.size()) +
                  " kept in memory are now saved");
        unsaved_.clear();
    }
    if (!unsaved_.empty()) {
        const std::string reason = database_.IsOpen() ? " (" + database_.LastError() + ")" : "";
        log::Error("prefs: " + changes(unsaved_.size()) + " of this run " +
                   (unsaved_.size() == 1 ? "was" : "were") + " not saved to " + file_.string() +
                   reason + " and " + (unsaved_.size() == 1 ? "is" : "are") + " lost");
    }
    database_.Close();
    unsaved_.clear();
    file_.clear();
}

void Store::Write(std::string_view key, Prefs::Stored value) {
    auto it = values_.find(key);
    if (it == values_.end()) {
        it = values_.emplace(std::string(key), std::move(value)).first;
    } else {
        it->second = std::move(value);
    }
    Persist(it->first, &it->second);
}

void Store::Erase(std::string_view key) {
    const std::string name(key);
    values_.erase(name);
    Persist(name, nullptr);
}

void Store::Persist(const std::string& key, const Prefs::Stored* value) {
    if (!database_.IsOpen()) {
        // In memory only, as said when opening; counted when the store closes.
        if (!file_.empty()) unsaved_.insert(key);
        return;
    }
    if (unsaved_.empty()) {
        if (PersistOne(key, value)) {
            AfterCommit();
            return;
        }
        database_.Rollback();
        unsaved_.insert(key);
    } else {
        unsaved_.insert(key);
        if (FlushUnsaved()) {
            log::Info("prefs: saving works again; " + changes(unsaved_.size()) +
                      " kept in memory are now saved");
            unsaved_.clear();
            failureLogged_ = false;
            AfterCommit();
            return;
        }
    }
    if (failureLogged_) return;
    failureLogged_ = true;
    log::Error("prefs: cannot save '" + key + "' to " + file_.string() + " (" +
               database_.LastError() +
               "); changes are kept in memory for this run and saved again once writing works");
}

bool Store::PersistOne(const std::string& key, const Prefs::Stored* value) {
    return value ? database_.Put(key, *value) : database_.Erase(key);
}

// Keeps the log within its limit (see the top of this file). The change is
// committed already; a checkpoint that fails costs nothing but a later retry.
void Store::AfterCommit() {
    if (walFrames_ < lastFrames_) passesAtRestart_ = checkpointer_.Completed();  // it started over
    lastFrames_ = walFrames_;
    if (walFrames_ < threshold_) {
        nextFinishAt_ = finishAt_;
        return;
    }
    // Past the threshold, finish as soon as a background pass of this log
    // has left little to copy; at the limit, finish anyway.
    const bool littleLeft =
        checkpointer_.Completed() > passesAtRestart_ &&
        walFrames_ - checkpointer_.CopiedFrames() <= std::max(16, threshold_ / 4);
    if (walFrames_ < nextFinishAt_ && !littleLeft) return;
    std::unique_lock<std::mutex> pass(checkpointer_.PassMutex(), std::defer_lock);
    if (walFrames_ >= hardAt_) {
        pass.lock();
    } else if (!pass.try_lock()) {
        return;  // a background pass is copying the log: try after the next commit
    }
    ++tailCheckpoints_;
    if (database_.Checkpoint()) {
        passesAtRestart_ = checkpointer_.Completed();
    } else {
        // Something holds the log (another program reading the file): try
        // again once it has grown by half the threshold.
        const long long next =
            std::max<long long>(walFrames_, nextFinishAt_) + std::max(1, threshold_ / 2);
        nextFinishAt_ = static_cast<int>(std::min<long long>(INT_MAX, next));
        passesAtRestart_ = checkpointer_.Completed();  // and after a new pass
    }
}

// Saves every unsaved key as it is now in memory, in one transaction.
bool Store::FlushUnsaved() {
    if (!database_.Begin()) return false;
    for (const std::string& key : unsaved_) {
        const auto it = values_.find(key);
        if (!PersistOne(key, it == values_.end() ? nullptr : &it->second)) {
            database_.Rollback();
            return false;
        }
    }
    if (database_.Commit()) return true;
    database_.Rollback();
    return false;
}

}  // namespace

std::int32_t Prefs::GetInt(std::string_view key, std::int32_t def) {
    const Stored* v = store().Find(key);
    const auto* i = v ? std::get_if<std::int32_t>(v) : nullptr;
    return i ? *i : def;
}

float Prefs::GetFloat(std::string_view key, float def) {
    const Stored* v = store().Find(key);
    const auto* f = v ? std::get_if<float>(v) : nullptr;
    return f ? *f : def;
}

std::string Prefs::GetString(std::string_view key, std::string_view def) {
    const Stored* v = store().Find(key);
    const auto* s = v ? std::get_if<std::string>(v) : nullptr;
    return s ? *s : std::string(def);
}

void Prefs::SetInt(std::string_view key, std::int32_t value) {
    store().Write(key, value);
}
void Prefs::SetFloat(std::string_view key, float value) {
    store().Write(key, value);
}
void Prefs::SetString(std::string_view key, std::string_view value) {
    store().Write(key, std::string(value));
}

bool Prefs::HasKey(std::string_view key) {
    return store().Find(key) != nullptr;
}
void Prefs::DeleteKey(std::string_view key) {
    store().Erase(key);
}

std::optional<Prefs::Stored> Prefs::Get(std::string_view key) {
    const Stored* v = store().Find(key);
    return v ? std::optional<Stored>(*v) : std::nullopt;
}

Prefs::Opened Prefs::Open(const std::string& dataDir) {
    return store().Open(dataDir);
}
void Prefs::Close() {
    store().Close();
}

std::string Prefs::DefaultDataDir() {
    // Relative values of XDG_DATA_HOME are invalid and ignored.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg != nullptr && xdg[0] == '/') return (fs::path(xdg) / "wildfang").string();
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] == '\0') {
        const passwd* user = getpwuid(getuid());
        home = user != nullptr ? user->pw_dir : nullptr;
    }
    if (home == nullptr || home[0] == '\0') return "wildfang-data";
    return (fs::path(home) / ".local" / "share" / "wildfang").string();
}

namespace prefs {

fs::path DatabaseFile(const fs::path& dataDir) {
    return dataDir / "prefs.sqlite";
}
void SetCheckpointThreshold(int frames) {
    gCheckpointThreshold = frames > 0 ? frames : 1;
}
void SetOpenWait(std::chrono::milliseconds wait) {
    gOpenWait = std::max(wait, std::chrono::milliseconds(10));
}
int WalFrames() {
    return store().WalFrames();
}
std::uint64_t CheckpointsRun() {
    return store().CheckpointsRun();
}
std::vector<std::pair<std::string, Prefs::Stored>> AllValues() {
    std::vector<std::pair<std::string, Prefs::Stored>> all(store().Values().begin(),
                                                           store().Values().end());
    std::sort(all.begin(), all.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    return all;
}

std::uint64_t TailCheckpointsRun() {
    return store().TailCheckpointsRun();
}
bool IsPersistent() {
    return store().IsPersistent();
}

}  // namespace prefs
}  // namespace engine
