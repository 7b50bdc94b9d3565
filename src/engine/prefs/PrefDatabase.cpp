#include "engine/prefs/PrefDatabase.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>
#include <system_error>
#include <utility>
#include <vector>

namespace engine::prefs {
namespace {

// Marks the file as ours, so that another program's SQLite database left at
// our path is recognised instead of being written into.
constexpr int kApplicationId = 0x57464E47;  // "WFNG"
constexpr int kSchemaVersion = 1;
// How long a write waits for the write lock. Our own checkpointer never
// takes it; a second copy of the game on the same data directory holds it
// for the microseconds of each of its commits.
constexpr int kBusyTimeoutMs = 500;
// The log restarts long before it reaches this size (see PrefStore.cpp), so
// the file is normally never cut back: SQLite would do it in the first commit
// after the log starts over, on the caller's thread, and freeing a large file
// takes milliseconds. Only a log that grew past it anyway (another program
// held a read open on the file, so the log could not start over) is cut back
// to it then. Closing the store removes the file.
constexpr const char* kJournalSizeLimit = "PRAGMA journal_size_limit=6291456";  // 6 MiB

enum class ValueType : int { Int = 0, Float = 1, String = 2 };

bool isDamage(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

bool isBusy(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// SQLite's message for the last failure on DB, with what the system says
// of a failed file operation when it is known, and the process's file-size
// limit when it has one: "disk I/O error: File too large; ulimit -f limits
// files to 65536 bytes". A full disk reads "database or disk is full".
std::string describe(sqlite3* db, int rc) {
    if (db == nullptr) return sqlite3_errstr(rc);
    std::string text = sqlite3_errmsg(db);
    const int primary = rc & 0xff;
    if (primary != SQLITE_IOERR && primary != SQLITE_CANTOPEN) return text;
    if (const int err = sqlite3_system_errno(db); err != 0) {
        text += std::string(": ") + std::strerror(err);
    }
    rlimit limit{};
    if (primary == SQLITE_IOERR && ::getrlimit(RLIMIT_FSIZE, &limit) == 0 &&
        limit.rlim_cur != RLIM_INFINITY) {
        text += "; ulimit -f limits files to " + std::to_string(limit.rlim_cur) + " bytes";
    }
    return text;
}

OpenResult failure(int rc, sqlite3* db, std::string_view what) {
    OpenResult result;
    result.status = isDamage(rc) ? OpenStatus::Damaged
                    : isBusy(rc) ? OpenStatus::Busy
                                 : OpenStatus::Unavailable;
    result.reason = std::string(what) + ": " + describe(db, rc);
    return result;
}

// Polls for the lock in short steps first, so that a wait lasts about as
// long as the holder needs it rather than SQLite's default 1 ms and up.
// LIMIT points to the longest wait in milliseconds.
int onBusy(void* limit, int attempts) {
    constexpr int kShortSteps = 200;  // 50 us each: the first 10 ms
    const int limitMs = *static_cast<const int*>(limit);
    if (attempts < kShortSteps) {
        ::usleep(50);
        return 1;
    }
    if (attempts < kShortSteps + limitMs - 10) {
        ::usleep(1000);
        return 1;
    }
    return 0;
}

OpenResult damaged(std::string reason) {
    return {OpenStatus::Damaged, std::move(reason)};
}

// sqlite3_bind_text binds NULL for a null pointer, which an empty
// std::string_view may carry; an empty key or value must stay a string.
int bindText(sqlite3_stmt* stmt, int index, std::string_view text) {
    const char* data = text.data() != nullptr ? text.data() : "";
    return sqlite3_bind_text64(stmt, index, data, text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

// Runs a statement that returns at most one text value (a pragma), for
// checks such as journal_mode and quick_check.
int queryText(sqlite3* db, const char* sql, std::string& out) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    StatementHandle stmt(raw);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(stmt.get());
    if (rc == SQLITE_ROW) {
        const auto* text = sqlite3_column_text(stmt.get(), 0);
        out = text ? reinterpret_cast<const char*>(text) : "";
        return SQLITE_OK;
    }
    out.clear();
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int queryInt(sqlite3* db, const char* sql, int& out) {
    std::string text;
    const int rc = queryText(db, sql, text);
    out = rc == SQLITE_OK ? std::atoi(text.c_str()) : 0;
    return rc;
}

// Reads the value of the current row into OUT; false when the row holds no
// value of its type.
bool readValue(sqlite3_stmt* stmt, Prefs::Stored& out) {
    const int type = sqlite3_column_int(stmt, 1);
    const int column = sqlite3_column_type(stmt, 2);
    switch (static_cast<ValueType>(type)) {
        case ValueType::Int: {
            if (column != SQLITE_INTEGER) return false;
            const sqlite3_int64 v = sqlite3_column_int64(stmt, 2);
            if (v < std::numeric_limits<std::int32_t>::min() ||
                v > std::numeric_limits<std::int32_t>::max()) {
                return false;
            }
            out = static_cast<std::int32_t>(v);
            return true;
        }
        case ValueType::Float:
            // SQLite stores NaN as NULL; Put writes NULL for NaN on purpose.
            if (column == SQLITE_NULL) {
                out = std::numeric_limits<float>::quiet_NaN();
            } else if (column == SQLITE_FLOAT || column == SQLITE_INTEGER) {
                out = static_cast<float>(sqlite3_column_double(stmt, 2));
            } else {
                return false;
            }
            return true;
        case ValueType::String: {
            if (column != SQLITE_TEXT && column != SQLITE_BLOB) return false;
            const auto* data = static_cast<const char*>(sqlite3_column_blob(stmt, 2));
            const int size = sqlite3_column_bytes(stmt, 2);
            out = std::string(data ? data : "", static_cast<std::size_t>(size));
            return true;
        }
    }
    return false;
}

// Loads every row of the table. Returns an SQLite result code.
int readAll(sqlite3* db, LoadResult& loaded) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT key, type, value FROM prefs", -1, &raw, nullptr);
    StatementHandle stmt(raw);
    if (rc != SQLITE_OK) return rc;
    loaded.values.clear();
    loaded.skippedRows = 0;
    Prefs::Stored value;
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        if (sqlite3_column_type(stmt.get(), 0) == SQLITE_NULL || !readValue(stmt.get(), value)) {
            ++loaded.skippedRows;
            continue;
        }
        const auto* key = static_cast<const char*>(sqlite3_column_blob(stmt.get(), 0));
        const int keySize = sqlite3_column_bytes(stmt.get(), 0);
        loaded.values.insert_or_assign(
            std::string(key ? key : "", static_cast<std::size_t>(keySize)), std::move(value));
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// A path as an SQLite URI ("file:/a/b%3Fc"), for opening with URI parameters.
std::string fileUri(const std::filesystem::path& file) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string uri = "file:";
    for (unsigned char c : std::filesystem::absolute(file).string()) {
        if (std::isalnum(c) || std::strchr("/-_.~", c)) {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 15];
        }
    }
    return uri;
}

std::optional<LoadResult> loadFrom(const std::string& name, int flags) {
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(name.c_str(), &raw, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    DbHandle db(raw);
    if (rc != SQLITE_OK) return std::nullopt;
    LoadResult loaded;
    if (readAll(db.get(), loaded) != SQLITE_OK) return std::nullopt;
    return loaded;
}

bool pathTaken(const std::filesystem::path& p) {
    std::error_code ec;
    return std::filesystem::symlink_status(p, ec).type() != std::filesystem::file_type::not_found;
}

// Renames FROM to TO unless TO exists. Returns 0 or an errno value.
int renameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) {
#ifndef __EMSCRIPTEN__  // the browser's file system has no renameat2
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
#endif
    // The file system does not support RENAME_NOREPLACE: a hard link fails
    // when the target exists, then the old name is removed.
    if (::link(from.c_str(), to.c_str()) == 0) {
        return ::unlink(from.c_str()) == 0 ? 0 : errno;
    }
    if (errno == EEXIST) return EEXIST;
    if (pathTaken(to)) return EEXIST;
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

std::string timestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%SZ", &utc);
    return text;
}

// A statement on our own table failed: a plain SQL error there means the
// schema was damaged, not that the file cannot be written.
// What a file says it is: its application id, its schema version and how
// many objects its schema holds.
int readHeader(sqlite3* db, int& appId, int& version, int& objects) {
    int rc = queryInt(db, "PRAGMA application_id", appId);
    if (rc == SQLITE_OK) rc = queryInt(db, "PRAGMA user_version", version);
    if (rc == SQLITE_OK) rc = queryInt(db, "SELECT count(*) FROM sqlite_schema", objects);
    return rc;
}

OpenResult schemaFailure(int rc, sqlite3* db, std::string_view what) {
    OpenResult result = failure(rc, db, what);
    if ((rc & 0xff) == SQLITE_ERROR) result.status = OpenStatus::Damaged;
    return result;
}

// Reads the header and checks the file before anything is written to it:
// not a database, damaged, another program's, or from a newer build.
OpenResult recognise(sqlite3* db, bool& isNew) {
    // One read transaction, so that every check sees the same state of the
    // file: another copy of the game may create the table meanwhile, and a
    // file read as new before and as holding a table after would pass for
    // another program's.
    struct ReadTransaction {
        sqlite3* db;
        ~ReadTransaction() {
            if (!sqlite3_get_autocommit(db)) {
                sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            }
        }
    } transaction{db};
    int rc = sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return failure(rc, db, "cannot read it");
    int appId = 0;
    int version = 0;
    int objects = 0;
    if ((rc = readHeader(db, appId, version, objects)) != SQLITE_OK) {
        return failure(rc, db, "cannot read it");
    }
    if (appId != kApplicationId && (appId != 0 || objects != 0)) {
        return damaged("it is not a preference database (it holds another program's tables)");
    }
    std::string check;
    if ((rc = queryText(db, "PRAGMA quick_check", check)) != SQLITE_OK) {
        return failure(rc, db, "integrity check failed");
    }
    if (check != "ok") {
        // SQLite reports one problem per line; the log line stays one line.
        std::replace(check.begin(), check.end(), '\n', ' ');
        if (check.size() > 300) check = check.substr(0, 300) + "...";
        return damaged("integrity check failed: " + check);
    }
    if (version > kSchemaVersion) {
        // Written by a newer build: leave it alone rather than moving it.
        return {OpenStatus::Unavailable, "it was written by a newer version of the game"};
    }
    isNew = appId == 0;
    return {OpenStatus::Ready, {}};
}

// Creates the table in a file that holds none. Another copy of the game
// started at the same moment may be doing the same: the check and the
// creation are one write transaction, so whichever copy gets the write lock
// first creates the table and the other finds it made.
OpenResult createTable(sqlite3* db) {
    int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return failure(rc, db, "cannot create its table");
    const auto rollback = [db](OpenResult result) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return result;
    };
    int appId = 0;
    int version = 0;
    int objects = 0;
    if ((rc = readHeader(db, appId, version, objects)) != SQLITE_OK) {
        return rollback(failure(rc, db, "cannot read it"));
    }
    if (appId == kApplicationId) {
        if (version > kSchemaVersion) {
            return rollback(
                {OpenStatus::Unavailable, "it was written by a newer version of the game"});
        }
        return rollback({OpenStatus::Ready, {}});  // created by the other copy
    }
    if (appId != 0 || objects != 0) {
        return rollback(
            damaged("it is not a preference database (it holds another program's tables)"));
    }
    const std::string create =
        "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL,"
        " value) WITHOUT ROWID;"
        "PRAGMA application_id=" +
        std::to_string(kApplicationId) + ";PRAGMA user_version=" + std::to_string(kSchemaVersion) +
        ";COMMIT;";
    if ((rc = sqlite3_exec(db, create.c_str(), nullptr, nullptr, nullptr)) != SQLITE_OK) {
        return rollback(failure(rc, db, "cannot create its table"));
    }
    return {OpenStatus::Ready, {}};
}

// Creates the table of a new file, then switches the file to WAL with
// commits that return once written. Locks are waited for until DEADLINE.
OpenResult configure(sqlite3* db, bool isNew, std::chrono::steady_clock::time_point deadline) {
    if (isNew) {
        // Each commit appends every changed page to the log, and an entry is
        // tens of bytes: small pages keep both the write and the log small.
        // Only takes effect before the first write.
        sqlite3_exec(db, "PRAGMA page_size=1024", nullptr, nullptr, nullptr);
        // Nothing in the new file has been acknowledged to anyone yet, so
        // making it (the table, then the switch to WAL) waits for no sync: a
        // power cut in the middle leaves at worst a damaged file, which the
        // next start moves aside and starts afresh, losing nothing. The
        // table is created before the switch, in the same first write that
        // gives the file its header.
        sqlite3_exec(db, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
        if (OpenResult r = createTable(db); r.status != OpenStatus::Ready) return r;
    }
    // (A file system without shared memory keeps the rollback journal:
    // commits stay durable, only slower.) Switching a new file writes its
    // header, and SQLite gives up at once rather than wait when another
    // connection reads the header at that moment (another copy of the game
    // opening the file too): the switch is tried again until the deadline.
    std::string mode;
    int rc = SQLITE_OK;
    while (isBusy(rc = queryText(db, "PRAGMA journal_mode=WAL", mode)) &&
           std::chrono::steady_clock::now() < deadline) {
        ::usleep(1000);
    }
    if (rc != SQLITE_OK) return failure(rc, db, "cannot switch to WAL");
    // With WAL, a commit appends to the log with write() and returns; the
    // data is then in the kernel's page cache, which outlives a crash or a
    // SIGKILL of the process, so synchronous=NORMAL loses no acknowledged
    // write on a process crash. (Only a power loss or a kernel crash can drop
    // the last commits; it cannot damage the file.) FULL would add an fsync
    // to every write. From here on every write may be acknowledged, and
    // syncs as NORMAL (or FULL, see SetSynced) says.
    if ((rc = sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr)) !=
            SQLITE_OK ||
        (rc = sqlite3_exec(db, kJournalSizeLimit, nullptr, nullptr, nullptr)) != SQLITE_OK) {
        return failure(rc, db, "cannot configure");
    }
    // Checkpoints are run by the store's background thread, never inside a
    // commit on the caller's thread.
    sqlite3_wal_autocheckpoint(db, 0);
    return {OpenStatus::Ready, {}};
}

}  // namespace

OpenResult PrefDatabase::Open(const std::filesystem::path& file, LoadResult& loaded,
                              std::chrono::milliseconds wait) {
    Close();
    const auto deadline = std::chrono::steady_clock::now() + wait;
    busyLimitMs_ = static_cast<int>(std::clamp<long long>(wait.count(), 10, INT_MAX));
    sqlite3* raw = nullptr;
    const int rc =
        sqlite3_open_v2(file.c_str(), &raw,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    DbHandle db(raw);
    if (rc != SQLITE_OK) return failure(rc, db.get(), "cannot open");
    sqlite3_extended_result_codes(db.get(), 1);
    sqlite3_busy_handler(db.get(), &onBusy, &busyLimitMs_);
    // Until the file has passed the checks, closing must not checkpoint
    // (which would write into a damaged file, or clear the log next to it):
    // a damaged file is moved aside exactly as it was found.
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    bool isNew = false;
    if (OpenResult r = recognise(db.get(), isNew); r.status != OpenStatus::Ready) return r;
    if (OpenResult r = configure(db.get(), isNew, deadline); r.status != OpenStatus::Ready) {
        return r;
    }
    db_ = std::move(db);
    if (OpenResult r = PrepareAndLoad(loaded); r.status != OpenStatus::Ready) {
        Close();
        return r;
    }
    sqlite3_db_config(db_.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    sqlite3_wal_hook(db_.get(), &PrefDatabase::OnWalCommit, this);
    busyLimitMs_ = kBusyTimeoutMs;
    return {OpenStatus::Ready, {}};
}

OpenResult PrefDatabase::PrepareAndLoad(LoadResult& loaded) {
    struct Prepared {
        StatementHandle& handle;
        const char* sql;
    };
    const Prepared statements[] = {
        {put_,
         "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
         "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value"},
        {erase_, "DELETE FROM prefs WHERE key = ?1"},
        {begin_, "BEGIN IMMEDIATE"},
        {commit_, "COMMIT"},
    };
    for (const Prepared& p : statements) {
        sqlite3_stmt* stmt = nullptr;
        const int rc =
            sqlite3_prepare_v3(db_.get(), p.sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
        p.handle.reset(stmt);
        if (rc != SQLITE_OK)
            return schemaFailure(rc, db_.get(), "its table has an unexpected shape");
    }
    if (const int rc = readAll(db_.get(), loaded); rc != SQLITE_OK) {
        return schemaFailure(rc, db_.get(), "cannot read its entries");
    }
    return {OpenStatus::Ready, {}};
}

void PrefDatabase::Close() {
    put_.reset();
    erase_.reset();
    begin_.reset();
    commit_.reset();
    db_.reset();
}

void PrefDatabase::NoteFailure(int rc) {
    lastError_ = describe(db_.get(), rc);
    const int err = sqlite3_system_errno(db_.get());
    lastFailureWasSpace_ =
        (rc & 0xff) == SQLITE_FULL ||
        ((rc & 0xff) == SQLITE_IOERR && (err == ENOSPC || err == EDQUOT || err == EFBIG));
}

bool PrefDatabase::Step(sqlite3_stmt* stmt) {
    const int rc = sqlite3_step(stmt);
    if (rc != SQLITE_DONE) NoteFailure(rc);  // before the reset clears it
    sqlite3_reset(stmt);
    return rc == SQLITE_DONE;
}

bool PrefDatabase::Put(std::string_view key, const Prefs::Stored& value) {
    if (!db_) return false;
    sqlite3_stmt* stmt = put_.get();
    int rc = bindText(stmt, 1, key);
    if (const auto* i = std::get_if<std::int32_t>(&value)) {
        sqlite3_bind_int(stmt, 2, static_cast<int>(ValueType::Int));
        if (rc == SQLITE_OK) rc = sqlite3_bind_int(stmt, 3, *i);
    } else if (const auto* f = std::get_if<float>(&value)) {
        sqlite3_bind_int(stmt, 2, static_cast<int>(ValueType::Float));
        if (rc == SQLITE_OK) {
            rc = std::isnan(*f) ? sqlite3_bind_null(stmt, 3) : sqlite3_bind_double(stmt, 3, *f);
        }
    } else {
        sqlite3_bind_int(stmt, 2, static_cast<int>(ValueType::String));
        if (rc == SQLITE_OK) rc = bindText(stmt, 3, std::get<std::string>(value));
    }
    if (rc != SQLITE_OK) {
        lastError_ = sqlite3_errstr(rc);
        lastFailureWasSpace_ = false;
        return false;
    }
    return Step(stmt);
}

bool PrefDatabase::Erase(std::string_view key) {
    if (!db_) return false;
    if (const int rc = bindText(erase_.get(), 1, key); rc != SQLITE_OK) {
        lastError_ = sqlite3_errstr(rc);
        lastFailureWasSpace_ = false;
        return false;
    }
    return Step(erase_.get());
}

bool PrefDatabase::Begin() {
    return db_ && Step(begin_.get());
}
bool PrefDatabase::Commit() {
    return db_ && Step(commit_.get());
}

void PrefDatabase::Rollback() {
    if (db_ && !sqlite3_get_autocommit(db_.get())) {
        sqlite3_exec(db_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
    }
}

std::string PrefDatabase::LastError() const {
    return lastError_;
}

bool PrefDatabase::SetSynced(bool synced) {
    if (!db_) return false;
    const int rc =
        sqlite3_exec(db_.get(), synced ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL",
                     nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) NoteFailure(rc);
    return rc == SQLITE_OK;
}

bool PrefDatabase::Checkpoint() {
    if (!db_) return false;
    int logFrames = 0;
    int copiedFrames = 0;
    const int rc = sqlite3_wal_checkpoint_v2(db_.get(), nullptr, SQLITE_CHECKPOINT_PASSIVE,
                                             &logFrames, &copiedFrames);
    if (rc != SQLITE_OK) {
        lastError_ = describe(db_.get(), rc);
        return false;
    }
    return copiedFrames >= logFrames;
}

bool PrefDatabase::CheckpointAndTruncate() {
    if (!db_) return false;
    const int rc =
        sqlite3_wal_checkpoint_v2(db_.get(), nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        lastError_ = describe(db_.get(), rc);
        return false;
    }
    return true;
}

void PrefDatabase::SetWalHook(WalHook hook) {
    walHook_ = std::move(hook);
}

int PrefDatabase::OnWalCommit(void* self, sqlite3*, const char*, int frames) {
    auto* database = static_cast<PrefDatabase*>(self);
    if (database->walHook_) database->walHook_(frames);
    return SQLITE_OK;
}

std::optional<LoadResult> LoadReadOnly(const std::filesystem::path& file) {
    if (!pathTaken(file)) return std::nullopt;
    if (auto loaded = loadFrom(file.string(), SQLITE_OPEN_READONLY)) return loaded;
    // A WAL database in a directory we cannot write to cannot get its shared
    // memory file; opened as immutable it still shows what the file holds.
    return loadFrom(fileUri(file) + "?immutable=1", SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
}

std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& file,
                                               std::string& error) {
    const std::string base = file.string() + ".damaged-" + timestamp();
    for (int attempt = 1; attempt < 1000; ++attempt) {
        const std::string name = attempt == 1 ? base : base + "-" + std::to_string(attempt);
        if (pathTaken(name) || pathTaken(name + "-wal") || pathTaken(name + "-shm")) continue;
        // The log goes with its database: left behind, SQLite would apply it
        // to the fresh file created in its place. When one of them cannot be
        // moved, those already moved are put back, so the three stay together.
        std::vector<std::pair<std::filesystem::path, std::filesystem::path>> moved;
        for (const char* suffix : {"", "-wal", "-shm"}) {
            const std::filesystem::path from = file.string() + suffix;
            const std::filesystem::path to = name + suffix;
            if (!pathTaken(from)) continue;
            if (const int err = renameNoReplace(from, to); err != 0) {
                error = "cannot rename " + from.string() + " to " + to.string() + ": " +
                        std::strerror(err);
                for (auto it = moved.rbegin(); it != moved.rend(); ++it) {
                    renameNoReplace(it->second, it->first);
                }
                return std::nullopt;
            }
            moved.emplace_back(from, to);
        }
        return std::filesystem::path(name);
    }
    error = "no free name next to " + file.string();
    return std::nullopt;
}

}  // namespace engine::prefs
