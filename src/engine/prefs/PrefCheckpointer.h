#pragma once
// Background checkpoints of the preference database (private to
// src/engine/prefs).
//
// A checkpoint copies the pages of the write-ahead log back into the
// database file and syncs both; it can take milliseconds. It runs here, on a
// thread with its own connection, so that writes on the game's thread do not
// wait for one. PASSIVE mode never takes the write lock, so the writer is
// never blocked; once the log is fully copied, the next commit starts it over
// from the beginning.
//
// That needs a pause in the writes as long as one checkpoint (two fsyncs, a
// few milliseconds), which play always has between its events; the thread
// waits for such a pause before it starts. In an unbroken stream of writes
// each pass still copies and syncs most of the log, and the writer finishes
// the job itself once the log reaches its limit (PrefStore.cpp): by then
// only the last few frames are left to copy and sync.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <thread>

namespace engine::prefs {

class PrefCheckpointer {
public:
    PrefCheckpointer() = default;
    ~PrefCheckpointer() { Stop(); }
    PrefCheckpointer(const PrefCheckpointer&) = delete;
    PrefCheckpointer& operator=(const PrefCheckpointer&) = delete;

    void Start(const std::filesystem::path& file);
    // Finishes a checkpoint in progress and joins the thread.
    void Stop();

    // Called on the writer's thread after a commit: asks for a checkpoint
    // once the log has grown by the threshold since the last request. Cheap:
    // an atomic flag and, rarely, a notify.
    void OnCommit(int walFrames);

    void SetThreshold(int frames) { threshold_ = frames; }
    int Threshold() const { return threshold_; }
    std::uint64_t Completed() const { return completed_.load(std::memory_order_acquire); }
    // How far into the log the last checkpoint copied (and synced), in frames.
    int CopiedFrames() const { return copiedFrames_.load(std::memory_order_relaxed); }

    // Held by the thread for the length of each checkpoint. The writer holds
    // it around a checkpoint of its own, so that the two never run at once
    // (the second would find the checkpoint lock taken and copy nothing).
    std::mutex& PassMutex() { return passMutex_; }

private:
    void Run(std::filesystem::path file);

    std::thread thread_;
    std::mutex passMutex_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    std::atomic<bool> pending_{false};
    std::atomic<std::uint64_t> completed_{0};
    std::atomic<int> copiedFrames_{0};
    std::atomic<int> walFrames_{0};  // last count reported by the writer
    // Writer-thread state for OnCommit.
    int threshold_ = 1;  // set by SetThreshold before Start
    int nextRequestAt_ = 1;
    int lastFrames_ = 0;
};

}  // namespace engine::prefs
