#pragma once
// Helpers for the preference store's tests and benchmarks: a temporary data
// directory per test, error-line counting, and the kill-the-writer round of
// the crash tests. No test framework in here, so the benchmarks use it too.
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/prefs/PrefStoreInternal.h"

namespace preftest {

// A fresh directory under $TMPDIR (or /tmp), removed with everything in it.
class TempDir {
public:
    TempDir() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/wildfang-prefs-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
             it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            if (it->is_directory(ec)) ::chmod(it->path().c_str(), 0700);
        }
        ::chmod(path_.c_str(), 0700);
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }
    std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

inline int ErrorLines() {
    const auto& lines = engine::log::Lines();
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [](const auto& line) {
        return line.level == engine::log::Level::Error;
    }));
}

// "ok" when SQLite's full integrity check passes on FILE, else its report.
inline std::string IntegrityCheck(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    std::string report = "cannot open";
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW) {
            report = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        } else {
            report = sqlite3_errmsg(db);
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return report;
}

// Runs FN in a forked child and returns what it reports: "" for success, or
// a description of what went wrong. The calling process must not have the
// store open (it forks).
inline std::string RunInChild(const std::function<std::string()>& fn) {
    engine::Prefs::Close();
    int fds[2];
    if (::pipe(fds) != 0) std::abort();
    const pid_t pid = ::fork();
    if (pid < 0) std::abort();
    if (pid == 0) {
        ::close(fds[0]);
        const std::string report = fn();
        engine::Prefs::Close();
        const ssize_t written = ::write(fds[1], report.data(), report.size());
        ::_exit(written == static_cast<ssize_t>(report.size()) ? 0 : 3);
    }
    ::close(fds[1]);
    std::string report;
    char buffer[512];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) report.append(buffer, n);
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        report = "child ended abnormally (status " + std::to_string(status) + ") " + report;
    }
    return report;
}

// How one round of the crash test ends.
struct CrashRound {
    std::optional<std::int32_t> lastAcked;  // last value the writer reported as saved
    std::int32_t stored = 0;                // "Gold" after reopening
    int openErrors = 0;                     // error lines while reopening
    std::string integrity;                  // IntegrityCheck() after reopening
};

// When the writer is killed: after a time from its start (which may fall
// while it opens the store), or after a number of acknowledged writes.
struct KillMoment {
    std::chrono::microseconds after{0};
    int acks = 0;  // > 0: wait for this many acknowledgements instead
};

// Forks a writer that opens the store in DIR and counts "Gold" up from its
// stored value, reporting each value on a pipe once SetInt has returned;
// kills it with SIGKILL at MOMENT, then reopens the store and checks the file.
// The calling process must not have the store open (it forks).
inline CrashRound KillWriterOnce(const std::filesystem::path& dir, KillMoment moment,
                                 int checkpointFrames) {
    engine::Prefs::Close();
    int fds[2];
    if (::pipe(fds) != 0) std::abort();
    const pid_t pid = ::fork();
    if (pid < 0) std::abort();
    if (pid == 0) {
        ::close(fds[0]);
        engine::prefs::SetCheckpointThreshold(checkpointFrames);
        engine::Prefs::Open(dir.string());
        std::int32_t gold = engine::Prefs::GetInt("Gold");
        for (int i = 0; i < 50'000'000; ++i) {
            ++gold;
            engine::Prefs::SetInt("Gold", gold);
            if (::write(fds[1], &gold, sizeof gold) != sizeof gold) break;
        }
        ::_exit(0);
    }
    ::close(fds[1]);

    CrashRound round;
    std::int32_t value = 0;
    const auto readOne = [&] {
        if (::read(fds[0], &value, sizeof value) != sizeof value) return false;
        round.lastAcked = value;
        return true;
    };
    if (moment.acks > 0) {
        for (int i = 0; i < moment.acks && readOne(); ++i) {
        }
    } else {
        std::this_thread::sleep_for(moment.after);
    }
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    while (readOne()) {
    }
    ::close(fds[0]);

    // The store meets the file exactly as the kill left it.
    engine::log::Clear();
    engine::Prefs::Open(dir.string());
    round.openErrors = ErrorLines();
    round.stored = engine::Prefs::GetInt("Gold");
    engine::Prefs::Close();
    round.integrity = IntegrityCheck(engine::prefs::DatabaseFile(dir));
    return round;
}

}  // namespace preftest
