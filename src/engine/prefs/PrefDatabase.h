#pragma once
// The SQLite file behind the preference store (private to src/engine/prefs).
//
// One table holds every entry as (key, type, value). The write connection
// commits each change in its own transaction in WAL mode; automatic
// checkpoints are off on it, the store runs them (PrefCheckpointer, and
// Checkpoint() when the log reaches its limit).
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/Prefs.h"

namespace engine::prefs {

// Hash for string keys that also accepts std::string_view, so that a lookup
// by view neither allocates nor copies.
struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const noexcept {
        return std::hash<std::string_view>{}(key);
    }
};

using ValueMap = std::unordered_map<std::string, Prefs::Stored, KeyHash, std::equal_to<>>;

struct SqliteCloser {
    void operator()(sqlite3* db) const noexcept { sqlite3_close_v2(db); }
};
struct StatementFinalizer {
    void operator()(sqlite3_stmt* stmt) const noexcept { sqlite3_finalize(stmt); }
};
using DbHandle = std::unique_ptr<sqlite3, SqliteCloser>;
using StatementHandle = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

enum class OpenStatus {
    Ready,        // open for writing, every entry loaded
    Damaged,      // not a database, damaged, or not a preference database
    Unavailable,  // cannot be opened for writing (permissions, missing directory, full disk)
    Busy,         // another program kept it locked for the whole wait
};

struct OpenResult {
    OpenStatus status = OpenStatus::Unavailable;
    std::string reason;  // what went wrong, for the log
};

// Loaded entries plus the count of rows that could not be read as a value
// (an unknown type code, or a value that does not match its type).
struct LoadResult {
    ValueMap values;
    int skippedRows = 0;
};

class PrefDatabase {
public:
    // Called on the writing thread after every commit with the number of
    // frames now in the write-ahead log.
    using WalHook = std::function<void(int frames)>;

    PrefDatabase() = default;
    PrefDatabase(const PrefDatabase&) = delete;
    PrefDatabase& operator=(const PrefDatabase&) = delete;

    // Opens FILE for writing (creating it when missing), switches it to WAL,
    // checks its structure and loads every entry into LOADED. Safe against
    // another copy of the game opening or creating the same file at the same
    // moment: each lock it needs is waited for up to WAIT, and the table is
    // created only by whichever copy gets the write lock first.
    OpenResult Open(const std::filesystem::path& file, LoadResult& loaded,
                    std::chrono::milliseconds wait);
    void Close();
    bool IsOpen() const { return db_ != nullptr; }

    // Each of these is one committed transaction unless a Begin() is open.
    // They return false on failure; LastError() then says why.
    bool Put(std::string_view key, const Prefs::Stored& value);
    bool Erase(std::string_view key);
    bool Begin();
    bool Commit();
    void Rollback();

    // Whether commits from now on are synced to the disk before they return
    // (synchronous=FULL, survives a power cut) or only written (NORMAL,
    // survives a crash of the program). NORMAL after Open. Not inside a
    // transaction.
    bool SetSynced(bool synced);

    // True when the last failure was for lack of space: a full disk, a
    // quota, or a file-size limit.
    bool LastFailureWasSpace() const { return lastFailureWasSpace_; }
    // Puts back a failure's reason after a later statement replaced it.
    void RestoreFailure(std::string error, bool space) {
        lastError_ = std::move(error);
        lastFailureWasSpace_ = space;
    }

    // Copies the whole write-ahead log into the database file and syncs
    // both, on this connection (a passive checkpoint: it takes no lock a
    // writer needs). True when all of the log was copied, so that the next
    // commit starts it over from the beginning.
    bool Checkpoint();
    // The same, then cuts the log file to nothing, which gives its space
    // back to the disk. Waits (briefly) for readers of the log to finish.
    bool CheckpointAndTruncate();

    std::string LastError() const;
    void SetWalHook(WalHook hook);

private:
    // Prepares the statements and reads every entry of the open file.
    OpenResult PrepareAndLoad(LoadResult& loaded);
    static int OnWalCommit(void* self, sqlite3* db, const char* name, int frames);
    bool Step(sqlite3_stmt* stmt);
    void NoteFailure(int rc);

    DbHandle db_;
    StatementHandle put_;
    StatementHandle erase_;
    StatementHandle begin_;
    StatementHandle commit_;
    WalHook walHook_;
    std::string lastError_;
    bool lastFailureWasSpace_ = false;
    // How long one lock is waited for (read by the busy handler): the open's
    // wait while opening, then the writes' short one.
    int busyLimitMs_ = 0;
};

// Reads every entry of FILE without writing to it or its directory. Used when
// the store cannot be opened for writing, so saved values still show.
std::optional<LoadResult> LoadReadOnly(const std::filesystem::path& file);

// Moves a damaged database out of the way, together with its -wal and -shm
// files, under a new name that carries the time and never replaces an
// existing file. Returns the new path of the main file, or nothing with ERROR
// set. A file that is missing is not an error.
std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& file,
                                               std::string& error);

}  // namespace engine::prefs
