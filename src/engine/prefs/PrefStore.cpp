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
// A transaction (Prefs::Transaction) holds its writes back: the map changes
// at once, the keys are collected with the values they had before, and the
// outermost scope commits them all in one database transaction, with
// synchronous=FULL for that commit only, so that a player action's commit
// is on the disk before the game goes on to show it done. Single writes keep
// synchronous=NORMAL: written, not synced, which a crash of the game never
// loses.
//
// Space: a commit refused for lack of space copies the log back into the
// database and cuts the log file to nothing, then tries once more. While
// the disk holds less than kLowSpaceBytes, the writer does the same every
// kLowSpaceFrames frames of log, so that the log never takes the last free
// space (the database itself is tens of kilobytes).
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
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <map>
#include <mutex>
#include <set>
#include <system_error>

#include "engine/Log.h"
#include "engine/NumberText.h"
#include "engine/Platform.h"
#include "engine/Prefs.h"
#include "engine/prefs/PrefCheckpointer.h"
#include "engine/prefs/PrefDatabase.h"
#include "engine/prefs/PrefStoreInternal.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

int gCheckpointThreshold = prefs::kDefaultCheckpointFrames;
// Below this much free space on the store's file system the log is cut back
// after every kLowSpaceFrames frames; the free space is looked at again
// after every kSpaceCheckFrames frames written.
constexpr unsigned long long kLowSpaceBytes = 8ull << 20;
constexpr int kLowSpaceFrames = 32;
constexpr int kSpaceCheckFrames = 64;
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
    return NumberText(seconds, 6) + " s";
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
    void BeginTransaction() { ++depth_; }
    void EndTransaction(bool undo);

    const Prefs::Stored* Find(std::string_view key) const {
        const auto it = values_.find(key);
        return it == values_.end() ? nullptr : &it->second;
    }
    const prefs::ValueMap& Values() const { return values_; }

    bool IsPersistent() const { return database_.IsOpen(); }
    int WalFrames() const { return walFrames_; }
    std::uint64_t CheckpointsRun() const { return checkpointer_.Completed(); }
    std::uint64_t TailCheckpointsRun() const { return tailCheckpoints_; }
    std::uint64_t SyncedCommits() const { return syncedCommits_; }
    std::uint64_t LogTruncations() const { return logTruncations_; }

private:
    Prefs::Opened OpenDatabase(prefs::LoadResult& loaded);
    void KeepInMemory(const std::string& why, std::optional<prefs::LoadResult> loaded);
    // Remembers KEY's value before the open transaction first changes it.
    void Remember(std::string_view key);
    void Persist(const std::string& key, const Prefs::Stored* value);
    void CommitTransaction();
    bool PersistOne(const std::string& key, const Prefs::Stored* value);
    bool FlushUnsaved(bool synced);
    bool FlushUnsavedOnce(bool synced);
    void Saved(bool wereUnsaved);
    void NotSaved(const std::string& key);
    bool MakeRoom();
    void CheckSpace();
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
    // The open transaction: how deep its scopes are nested, and each key it
    // changed with the value (or absence) it had before.
    int depth_ = 0;
    bool undo_ = false;
    std::map<std::string, std::optional<Prefs::Stored>, std::less<>> before_;
    std::uint64_t syncedCommits_ = 0;
    // The disk is short of space: the log is cut back often.
    bool lowSpace_ = false;
    int framesSinceSpaceCheck_ = 0;
    std::uint64_t logTruncations_ = 0;
};

Store& store() {
    static Store instance;
    return instance;
}

Prefs::Opened Store::Open(const fs::path& dir) {
    Close();
    values_.clear();
    unsaved_.clear();
    before_.clear();
    undo_ = false;
    syncedCommits_ = 0;
    logTruncations_ = 0;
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
    CheckSpace();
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
    // What an open transaction wrote so far can no longer be undone.
    if (!before_.empty() && !undo_) CommitTransaction();
    before_.clear();
    checkpointer_.Stop();
    if (database_.IsOpen() && !unsaved_.empty() && FlushUnsaved(false)) {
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

void Store::Remember(std::string_view key) {
    if (before_.find(key) != before_.end()) return;
    const auto it = values_.find(key);
    before_.emplace(std::string(key),
                    it == values_.end() ? std::nullopt : std::optional<Prefs::Stored>(it->second));
}

void Store::Write(std::string_view key, Prefs::Stored value) {
    if (depth_ > 0) Remember(key);
    auto it = values_.find(key);
    if (it == values_.end()) {
        it = values_.emplace(std::string(key), std::move(value)).first;
    } else {
        it->second = std::move(value);
    }
    if (depth_ == 0) Persist(it->first, &it->second);
}

void Store::Erase(std::string_view key) {
    if (depth_ > 0) Remember(key);
    const std::string name(key);
    values_.erase(name);
    if (depth_ == 0) Persist(name, nullptr);
}

void Store::EndTransaction(bool undo) {
    if (depth_ == 0) return;
    undo_ = undo_ || undo;
    if (--depth_ > 0) return;
    if (undo_) {
        for (auto& [key, value] : before_) {
            if (value) {
                values_.insert_or_assign(key, std::move(*value));
            } else {
                values_.erase(key);
            }
        }
        before_.clear();
        undo_ = false;
        return;
    }
    CommitTransaction();
}

// Commits every key the transaction changed, with those still unsaved, in
// one synced transaction.
void Store::CommitTransaction() {
    if (before_.empty()) return;
    const bool wereUnsaved = !unsaved_.empty();
    for (auto& entry : before_) unsaved_.insert(entry.first);
    const std::string first = before_.begin()->first;
    before_.clear();
    if (!database_.IsOpen()) {
        if (file_.empty()) unsaved_.clear();  // never opened: nothing to count
        return;
    }
    if (FlushUnsaved(true)) {
        ++syncedCommits_;
        Saved(wereUnsaved);
        return;
    }
    NotSaved(first);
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
        // Short of space: the log gives its space back and the change is
        // tried once more, with any others kept meanwhile.
        if (database_.LastFailureWasSpace() && MakeRoom() && FlushUnsavedOnce(false)) {
            Saved(false);
            return;
        }
    } else {
        unsaved_.insert(key);
        if (FlushUnsaved(false)) {
            Saved(true);
            return;
        }
    }
    NotSaved(key);
}

void Store::Saved(bool wereUnsaved) {
    if (wereUnsaved) {
        log::Info("prefs: saving works again; " + changes(unsaved_.size()) +
                  " kept in memory are now saved");
    }
    unsaved_.clear();
    failureLogged_ = false;
    AfterCommit();
}

void Store::NotSaved(const std::string& key) {
    if (failureLogged_) return;
    failureLogged_ = true;
    log::Error("prefs: cannot save '" + key + "' to " + file_.string() + " (" +
               database_.LastError() +
               "); changes are kept in memory for this run and saved again once writing works");
}

// Copies the log back into the database and cuts it to nothing, which
// gives its space back. True when the log was cut.
bool Store::MakeRoom() {
    const std::lock_guard<std::mutex> pass(checkpointer_.PassMutex());
    lowSpace_ = true;
    framesSinceSpaceCheck_ = 0;
    if (!database_.CheckpointAndTruncate()) return false;
    ++logTruncations_;
    walFrames_ = 0;
    lastFrames_ = 0;
    passesAtRestart_ = checkpointer_.Completed();
    return true;
}

// Looks at the free space on the store's file system.
void Store::CheckSpace() {
    framesSinceSpaceCheck_ = 0;
    struct statvfs disk {};
    if (::statvfs(file_.parent_path().c_str(), &disk) != 0) return;
    const unsigned long long free = static_cast<unsigned long long>(disk.f_bavail) *
                                    static_cast<unsigned long long>(disk.f_frsize);
    lowSpace_ = free < kLowSpaceBytes;
}

bool Store::PersistOne(const std::string& key, const Prefs::Stored* value) {
    return value ? database_.Put(key, *value) : database_.Erase(key);
}

// Keeps the log within its limit (see the top of this file). The change is
// committed already; a checkpoint that fails costs nothing but a later retry.
void Store::AfterCommit() {
    framesSinceSpaceCheck_ += walFrames_ >= lastFrames_ ? walFrames_ - lastFrames_ : walFrames_;
    if (framesSinceSpaceCheck_ >= kSpaceCheckFrames) CheckSpace();
    // A cut that fails costs nothing: the next commit tries again.
    if (lowSpace_ && walFrames_ >= kLowSpaceFrames && MakeRoom()) return;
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

// Saves every unsaved key as it is now in memory, in one transaction,
// synced to the disk when SYNCED. Short of space, the log gives its space
// back and the transaction is tried once more.
bool Store::FlushUnsaved(bool synced) {
    if (FlushUnsavedOnce(synced)) return true;
    return database_.LastFailureWasSpace() && MakeRoom() && FlushUnsavedOnce(synced);
}

bool Store::FlushUnsavedOnce(bool synced) {
    if (synced && !database_.SetSynced(true)) return false;
    bool ok = database_.Begin();
    for (auto key = unsaved_.begin(); ok && key != unsaved_.end(); ++key) {
        const auto it = values_.find(*key);
        ok = PersistOne(*key, it == values_.end() ? nullptr : &it->second);
    }
    ok = ok && database_.Commit();
    if (!ok) database_.Rollback();
    // The failure's reason stays the one the commit met.
    if (synced) {
        const std::string error = database_.LastError();
        const bool space = database_.LastFailureWasSpace();
        database_.SetSynced(false);
        if (!ok) database_.RestoreFailure(error, space);
    }
    return ok;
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

Prefs::Transaction::Transaction() : exceptions_(std::uncaught_exceptions()) {
    store().BeginTransaction();
}

Prefs::Transaction::~Transaction() {
    store().EndTransaction(std::uncaught_exceptions() > exceptions_);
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

std::uint64_t TailCheckpointsRun() {
    return store().TailCheckpointsRun();
}
std::uint64_t SyncedCommits() {
    return store().SyncedCommits();
}
std::uint64_t LogTruncations() {
    return store().LogTruncations();
}
bool IsPersistent() {
    return store().IsPersistent();
}

}  // namespace prefs

namespace platform {

std::vector<std::pair<std::string, Prefs::Stored>> SavedGameSnapshot() {
    std::vector<std::pair<std::string, Prefs::Stored>> all(store().Values().begin(),
                                                           store().Values().end());
    std::sort(all.begin(), all.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    return all;
}

}  // namespace platform
}  // namespace engine
