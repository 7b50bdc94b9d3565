#include "engine/prefs/PrefCheckpointer.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>

#include "engine/prefs/PrefDatabase.h"

namespace engine::prefs {
namespace {

// After a checkpoint that could not copy the whole log (writes kept coming),
// try again after this pause so the log restarts soon after a burst ends.
constexpr auto kRetryPause = std::chrono::milliseconds(10);
// After a checkpoint that failed (a full disk), wait longer before the next.
constexpr auto kFailurePause = std::chrono::milliseconds(1000);
// A span without commits that counts as a pause, and how long to wait for one
// before checkpointing anyway (which still copies most of the log). Play
// pauses between its events far more often than that; an unbroken stream
// never does, and its log should not grow meanwhile.
constexpr auto kQuietSpan = std::chrono::microseconds(500);
constexpr auto kMaxQuietWait = std::chrono::microseconds(5'000);

}  // namespace

void PrefCheckpointer::Start(const std::filesystem::path& file) {
    Stop();
    stop_ = false;
    pending_ = false;
    completed_ = 0;
    copiedFrames_ = 0;
    walFrames_ = 0;
    nextRequestAt_ = threshold_;
    lastFrames_ = 0;
#ifdef __EMSCRIPTEN__
    // The browser build has no threads: the writer checkpoints the log
    // itself once it reaches its limit (PrefStore.cpp).
    (void)file;
#else
    thread_ = std::thread([this, file] { Run(file); });
#endif
}

void PrefCheckpointer::Stop() {
    if (!thread_.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void PrefCheckpointer::OnCommit(int walFrames) {
    walFrames_.store(walFrames, std::memory_order_relaxed);
    if (walFrames < lastFrames_) nextRequestAt_ = threshold_;  // the log started over
    lastFrames_ = walFrames;
    if (walFrames < nextRequestAt_) return;
    nextRequestAt_ = walFrames + threshold_;
    if (pending_.load(std::memory_order_relaxed)) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        pending_ = true;
    }
    wake_.notify_one();
}

void PrefCheckpointer::Run(std::filesystem::path file) {
    // The thread's own connection: SQLite connections are not shared
    // between threads here. Errors are not logged from this thread (the log
    // belongs to the game's thread); a failed checkpoint is simply retried
    // later, and the write-ahead log keeps every commit safe meanwhile.
    sqlite3* raw = nullptr;
    const int rc =
        sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    DbHandle db(raw);
    if (rc != SQLITE_OK) return;
    // A checkpoint syncs the log before copying and the database after,
    // under this connection's synchronous setting.
    sqlite3_exec(db.get(), "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    sqlite3_wal_autocheckpoint(db.get(), 0);

    bool incomplete = false;
    std::chrono::milliseconds retryPause = kRetryPause;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        const auto woken = [this] { return stop_ || pending_.load(); };
        if (incomplete) {
            wake_.wait_for(lock, retryPause, woken);
        } else {
            wake_.wait(lock, woken);
        }
        if (stop_) break;
        pending_ = false;
        // Prefer to start in a pause of the writes: a checkpoint that ends
        // before the next commit lets that commit start the log over.
        for (auto waited = std::chrono::microseconds(0); waited < kMaxQuietWait && !stop_;
             waited += kQuietSpan) {
            const int frames = walFrames_.load(std::memory_order_relaxed);
            if (wake_.wait_for(lock, kQuietSpan, [this] { return stop_; })) break;
            if (walFrames_.load(std::memory_order_relaxed) == frames) break;
        }
        if (stop_) break;
        lock.unlock();

        int logFrames = 0;
        int copiedFrames = 0;
        int result = SQLITE_OK;
        {
            std::lock_guard<std::mutex> pass(passMutex_);
            result = sqlite3_wal_checkpoint_v2(db.get(), nullptr, SQLITE_CHECKPOINT_PASSIVE,
                                               &logFrames, &copiedFrames);
        }
        // Complete only if nothing was committed meanwhile: the log must be
        // copied up to its current end for the next commit to start it over.
        incomplete = result != SQLITE_OK ||
                     copiedFrames < std::max(logFrames, walFrames_.load(std::memory_order_relaxed));
        if (result == SQLITE_OK) copiedFrames_.store(copiedFrames, std::memory_order_relaxed);
        completed_.fetch_add(1, std::memory_order_release);

        retryPause = result == SQLITE_OK ? kRetryPause : kFailurePause;
        lock.lock();
    }
}

}  // namespace engine::prefs
